#pragma once
// Closing the page a game control sits on: its route is popped only while
// that route is the navigator's top page and the navigator can pop.

#include "app/loomwork/nav/page_route.h"
