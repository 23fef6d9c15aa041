#pragma once
// A stand-in for the downloadable avatar content, for the tests of the
// avatar painter and the builder: the test fills its pictures, placements,
// shop entries and characters and says whether it is loaded; initialize()
// only counts its calls.

#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"

namespace quillon::test {

class FakeAccessoryImages : public AccessoryImageSource {
public:
    QCoro::Task<void> initialize() override {
        ++initializeCalls;
        co_return;
    }
    bool isInitialized() const override { return initialized; }
    bool isLoading() const override { return loading; }
    const QHash<QString, QImage>& accessoryImages() const override { return images; }
    const PlacementMap& accessoryMetas() const override { return metas; }
    const QList<CharacterDef>& characters() const override { return characterList; }
    QList<AccessoryDef> allAccessoryDefs() const override { return builtInAccessories() + remoteDefs; }
    std::optional<QImage> getCharacterImage(const QString& id) const override {
        const auto it = characterImages.constFind(id);
        return it == characterImages.cend() ? std::nullopt : std::optional<QImage>(*it);
    }
    std::optional<AccessoryImageMeta> getCharacterMeta(const QString& id) const override {
        const AccessoryImageMeta* meta = characterMetas.find(id);
        return meta ? std::optional<AccessoryImageMeta>(*meta) : std::nullopt;
    }

    bool initialized = false;
    bool loading = false;
    int initializeCalls = 0;
    QHash<QString, QImage> images;
    PlacementMap metas;
    QList<AccessoryDef> remoteDefs;
    QList<CharacterDef> characterList;
    QHash<QString, QImage> characterImages;
    PlacementMap characterMetas;
};

}  // namespace quillon::test
