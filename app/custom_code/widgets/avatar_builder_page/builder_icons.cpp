/*
 * Turns the builder's icon names into the names the icon font knows. A fixed table is asked first,
 * and a name it lacks is shortened by a text rule, so a new icon needs a row just when dropping
 * the ending does not give its glyph. The result is a name and no more: whether the font has such
 * a glyph is not checked here.
 */
#include "app/custom_code/widgets/avatar_builder_page/builder_icons.h"

#include <QHash>

namespace quillon {

// The table is static, so it is built on the first call and reused; the tab bar calls this for
// each visible tab on every paint, where rebuilding it would be wasteful. The row for
// "circle_outlined" is essential: the name lacks the "_rounded" ending, so the fallback would hand
// it back unchanged.
QString materialGlyphName(const QString& roundedName) {
    // Names whose glyph is not simply the name without "_rounded".
    static const QHash<QString, QString> table{
        {QStringLiteral("circle_outlined"), QStringLiteral("radio_button_unchecked")},
        {QStringLiteral("auto_awesome_rounded"), QStringLiteral("auto_awesome")},
        {QStringLiteral("star_rounded"), QStringLiteral("star")},
        {QStringLiteral("wc_rounded"), QStringLiteral("wc")},
        {QStringLiteral("face_rounded"), QStringLiteral("face")},
        {QStringLiteral("content_cut_rounded"), QStringLiteral("content_cut")},
        {QStringLiteral("checkroom_rounded"), QStringLiteral("checkroom")},
        {QStringLiteral("straighten_rounded"), QStringLiteral("straighten")},
        {QStringLiteral("ice_skating_rounded"), QStringLiteral("ice_skating")},
        {QStringLiteral("crop_portrait_rounded"), QStringLiteral("crop_portrait")},
        {QStringLiteral("square_rounded"), QStringLiteral("square")},
        {QStringLiteral("favorite_rounded"), QStringLiteral("favorite")},
        {QStringLiteral("visibility_rounded"), QStringLiteral("visibility")},
        {QStringLiteral("sentiment_satisfied_rounded"), QStringLiteral("sentiment_satisfied")},
        {QStringLiteral("pets_rounded"), QStringLiteral("pets")},
        {QStringLiteral("remove_rounded"), QStringLiteral("remove")},
        {QStringLiteral("horizontal_rule_rounded"), QStringLiteral("horizontal_rule")},
        {QStringLiteral("linear_scale_rounded"), QStringLiteral("linear_scale")},
        {QStringLiteral("minimize_rounded"), QStringLiteral("minimize")},
        {QStringLiteral("sentiment_very_satisfied_rounded"), QStringLiteral("sentiment_very_satisfied")},
        {QStringLiteral("mood_rounded"), QStringLiteral("mood")},
        {QStringLiteral("cruelty_free_rounded"), QStringLiteral("cruelty_free")},
        {QStringLiteral("block_rounded"), QStringLiteral("block")},
        {QStringLiteral("air_rounded"), QStringLiteral("air")},
        {QStringLiteral("bolt_rounded"), QStringLiteral("bolt")},
        {QStringLiteral("swap_horiz_rounded"), QStringLiteral("swap_horiz")},
        {QStringLiteral("egg_rounded"), QStringLiteral("egg")},
        {QStringLiteral("waves_rounded"), QStringLiteral("waves")},
        {QStringLiteral("crop_square_rounded"), QStringLiteral("crop_square")},
        {QStringLiteral("group_rounded"), QStringLiteral("group")},
        {QStringLiteral("trending_up_rounded"), QStringLiteral("trending_up")},
        {QStringLiteral("circle_rounded"), QStringLiteral("circle")},
        {QStringLiteral("dry_cleaning_rounded"), QStringLiteral("dry_cleaning")},
        {QStringLiteral("style_rounded"), QStringLiteral("style")},
        {QStringLiteral("cloud_rounded"), QStringLiteral("cloud")},
        {QStringLiteral("view_stream_rounded"), QStringLiteral("view_stream")},
        {QStringLiteral("shield_rounded"), QStringLiteral("shield")},
        {QStringLiteral("short_text_rounded"), QStringLiteral("short_text")},
        {QStringLiteral("view_column_rounded"), QStringLiteral("view_column")},
        {QStringLiteral("directions_run_rounded"), QStringLiteral("directions_run")},
        {QStringLiteral("hiking_rounded"), QStringLiteral("hiking")},
        {QStringLiteral("weekend_rounded"), QStringLiteral("weekend")},
        {QStringLiteral("flip_camera_android_rounded"), QStringLiteral("flip_camera_android")},
    };
    const auto it = table.constFind(roundedName);
    // A row wins over the fallback, so a name can be sent to a quite different glyph.
    if (it != table.constEnd()) return *it;
    QString name = roundedName;
    // The 8 is the length of "_rounded" and must change with it: "home_rounded" has 12 characters
    // and leaves "home". A name without the ending, such as "home", or an empty one, passes
    // through unchanged.
    if (name.endsWith(QLatin1String("_rounded"))) name.chop(8);
    return name;
}

}  // namespace quillon
