#pragma once
// The page model of CharacterFinderGameWidget: no fields and no behaviour of its own.

#include "app/loomwork/models/loomwork_model.h"

namespace quillon {

class CharacterFinderGameWidget;

class CharacterFinderGameModel : public LoomworkModel<CharacterFinderGameWidget> {
public:
    void initState(QWidget*) override {}
    void dispose() override {}
};

}  // namespace quillon
