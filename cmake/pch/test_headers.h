// Headers precompiled once for the test executables: the screens' set, the
// Qt test helpers and GoogleTest.
#pragma once

#include "cmake/pch/widget_headers.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
