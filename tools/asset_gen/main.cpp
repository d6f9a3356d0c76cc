// asset_gen: paints the game's pictures into assets/.
//
//   asset_gen [--out DIR] [--debug DIR] [--only GROUP,...]
//
// DIR defaults to the repository's assets folder. With --debug it also
// writes review sheets (all portraits on one page, the sect map with its tap
// areas outlined) to the debug folder; they are never assets. GROUP is one
// of backgrounds, ui, icons, portraits, map.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "art_kit.h"
#include "backgrounds.h"
#include "item_icons.h"
#include "portraits.h"
#include "sect_map.h"
#include "ui_skins.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString out = QStringLiteral(ASSET_GEN_DEFAULT_OUT);
    QString debug;
    QStringList only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == QLatin1String("--debug") && i + 1 < args.size()) {
            debug = args[++i];
        } else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) {
            only = args[++i].split(QLatin1Char(','));
        } else {
            std::fprintf(stderr, "usage: asset_gen [--out DIR] [--debug DIR] [--only GROUP,...]\n");
            return 2;
        }
    }
    art::set_output_root(out);
    const auto wanted = [&](const char* group) { return only.isEmpty() || only.contains(QLatin1String(group)); };
    if (wanted("backgrounds")) art::make_backgrounds(debug);
    if (wanted("ui")) art::make_ui_skins(debug);
    if (wanted("icons")) art::make_item_icons(debug);
    if (wanted("portraits")) art::make_portraits(debug);
    if (wanted("map")) art::make_sect_map(debug);
    std::printf("asset_gen: pictures written under %s\n", qPrintable(out));
    return 0;
}
