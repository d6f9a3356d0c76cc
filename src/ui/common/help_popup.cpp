// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/tool_utils.h"
#include "data/game_data_buildings.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_data_skills.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/audio_manager.h"
#include "services.h"

#include "ui/common/help_popup.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

// Also the popup's object name, set in the constructor.
const QString kTag = QStringLiteral("HelpPopup");

// Passes the length along because a string_view need not end in a zero byte. The bytes are read as
// UTF-8.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
// Game text in the guide's markup: always escaped.
QString esc(const QString& text) { return rich_escape(text); }

// The guide plays the click itself, so its close button takes the theme's
// flat looks without the appliers' click hook.
QString num(double value) { return QString::number(value, 'f', 1); }

// A phrase set in the emphasis colour, optionally bold.
QString emph(const QString& text, bool bold = false) {
    // Escapes its text itself, so callers hand it plain text; markup passed in would show as
    // literal tags. Both values go into one arg call, so a marker inside the text is not filled by
    // mistake.
    QString span = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(HelpPopup::EMPHASIS_COLOR, esc(text));
    return bold ? QStringLiteral("<b>%1</b>").arg(span) : span;
}

// Takes plain text, like emph, and escapes it here.
QString section_title(const QString& text) {
    return QStringLiteral("<b><span style=\"color:%1\">%2</span></b>").arg(HelpPopup::SECTION_COLOR, esc(text));
}

// One numbered chapter of the guide. The title stays plain until section_title escapes it, while
// lead and lines are inserted as they are, so whoever fills them must escape game text first.
struct Section {
    QString title;
    QString lead;           // already markup; may be empty
    QStringList lines;      // already markup, without the leading "· "
};

// Used by position for two things: the chapter numbers in compose_text and the floor numbers of
// the scripture pavilion. sections() fills exactly fourteen chapters, so a fifteenth needs another
// numeral here.
constexpr std::array<std::string_view, 14> kNumerals{"一", "二", "三", "四", "五", "六", "七",
                                                      "八", "九", "十", "十一", "十二", "十三", "十四"};

// Looks the rank up by key; an unknown rank gives an empty string, which leaves a gap in the
// sentence but does not fail.
QString rank_name(int rank) {
    const auto* name = GameData::find_entry(GameData::DISCIPLE_RANK_NAMES, rank);
    return name ? qs(*name) : QString();
}

// Like rank_name, an unknown type gives an empty string.
QString building_name(int type) {
    const auto* name = GameData::at_or_null(GameData::BUILDING_NAMES, type);
    return name ? qs(*name) : QString();
}

// An item without a configured name is shown by its id, so the sentence still names something.
QString item_name(std::string_view item_id) {
    const std::string name = ToolUtils::get_dict_string(GameData::get_item_config(item_id), "name");
    return name.empty() ? qs(item_id) : QString::fromStdString(name);
}

// The chance of the first try at a realm, as the game rolls it for a
// disciple without any physique, talent or earlier failure.
int first_break_chance(int realm) {
    // A temporary record with just its realm set afterwards. sections() asks for realm 0 and
    // prints the answer beside the first entry of REALM_NAMES, so the guide follows the game's own
    // formula.
    DiscipleData d(nullptr, 0, std::string(), {}, {}, std::string(), 0, std::string());
    d.realm = realm;
    return d.get_break_chance();
}

std::vector<Section> sections() {
    using namespace GameData;
    // Chapters are numbered by their place in this vector, so the order of the push_back calls is
    // the order on screen. Most figures are read from game tables and follow them, but the wording
    // around them is fixed. Where back() of a table stands for a maximum, the table must end with
    // its highest level. Numbers printed with 'g' and 3 lose trailing zeros, so 2.0 reads "2".
    std::vector<Section> out;

    // 1. Time and spirit stones.
    out.push_back({QStringLiteral("时间与灵石"), esc(QStringLiteral("宗门的日子会自己流转，你只需做出关键的决定。")),
                   {esc(QStringLiteral("现实中约 %1 秒为游戏中的一个月，12 个月为一年。")
                            .arg(QString::number(BASE_SECONDS_PER_MONTH, 'g', 3))),
                    esc(QStringLiteral("每月的修炼、任务、灵田、矿场与丹炉都会自动结算，无需逐月操作。")),
                    esc(QStringLiteral("顶栏可随时暂停；设置中可选 0.5、1、2、3 倍速，顶栏的加速可让时间以 %1 倍速流逝一小时。")
                            .arg(QString::number(SPEED_BUFF_MULTIPLIER, 'g', 3))),
                    esc(QStringLiteral("灵石用于升级建筑、招募弟子、探索矿脉、新建丹炉和修建居所。"))}});

    // 2. Ranks.
    {
        QStringList bonuses;
        // Bonuses come in table order with one decimal, so 1.5 reads "×1.5" and 2.0 reads "×2.0".
        for (const auto& e : RANK_CULTIVATION_BONUS) bonuses << QStringLiteral("%1 ×%2").arg(rank_name(e.key), num(e.value));
        QStringList reqs;
        // The two names fill %1 and %2 in one call; the contribution then takes %3, the lowest
        // marker left.
        for (const auto& e : RANK_PROMOTE_REQ) {
            reqs << QStringLiteral("%1需境界%2、贡献 %3")
                        .arg(rank_name(e.key), QString::fromStdString(get_realm_name(e.value.realm)))
                        .arg(e.value.contribution);
        }
        // The lead names five ranks in plain words, so a change to the rank tables has to be
        // matched here by hand.
        out.push_back({QStringLiteral("弟子职位"), esc(QStringLiteral("弟子分五个职位，职位越高修炼越快：")),
                       {esc(bonuses.join(QStringLiteral("、"))),
                        esc(QStringLiteral("宗门大比的晋升门槛：") + reqs.join(QStringLiteral("；")) + QStringLiteral("。")),
                        esc(QStringLiteral("在弟子详情中也可直接晋升，只看贡献是否达标、上一职位是否有空位。")),
                        esc(QStringLiteral("%1不限人数；%2、%3、%4的名额由居所决定。")
                                .arg(rank_name(DISCIPLE_RANK::ZAYI), rank_name(DISCIPLE_RANK::WAI_MEN),
                                     rank_name(DISCIPLE_RANK::NEI_MEN), rank_name(DISCIPLE_RANK::HE_XIN)))}});
    }

    // 3. Spirit roots and aptitude.
    {
        // Joined below with nothing between the names, so they read as one phrase in front of the
        // fixed word for the five elements.
        QStringList roots;
        for (std::string_view root : SPIRIT_ROOT_NAMES) roots << qs(root);
        out.push_back({QStringLiteral("灵根与资质"), QString(),
                       {esc(QStringLiteral("灵根分%1五行，每名弟子有一至 %2 种灵根。")
                                .arg(roots.join(QString()))
                                .arg(MAX_SPIRIT_ROOTS)),
                        esc(QStringLiteral("灵根决定能修哪些功法：功法须有对应灵根，五行功法须五灵根俱全，无属性功法人人可修；灵根多少不影响修炼速度。")),
                        esc(QStringLiteral("悟性越高，修炼与参悟功法都越快。")),
                        esc(QStringLiteral("体质与天赋在入门时随机决定，部分体质和天赋能提高突破成功率，部分体质还能延长寿命。"))}});
    }

    // 4. Realms and lifespan.
    {
        // One list serves twice: joined in full for the first line, then its first and last names
        // for the growth line. The count of seven realms in the text is fixed.
        QStringList realms;
        for (std::string_view realm : REALM_NAMES) realms << qs(realm);
        // The first and last boosts are printed beside the first and last realm names, so
        // REALM_BOOST must run in the same order as REALM_NAMES. Neither table may be empty, as
        // front() and back() need an entry.
        const double first_boost = REALM_BOOST.front().value;
        const double last_boost = REALM_BOOST.back().value;
        // The lifespan warning is built from three pieces because emph already returns markup;
        // escaping the whole sentence would show its tags.
        out.push_back(
            {QStringLiteral("境界与寿命"), QString(),
             {esc(QStringLiteral("七大境界：%1，每个大境界分 1 至 9 层与大圆满，共十层。").arg(realms.join(QStringLiteral("、")))),
              esc(QStringLiteral("战斗属性随大境界成倍增长，从%1的 ×%2 直到%3的 ×%4。")
                      .arg(realms.front(), num(first_boost), realms.back(), num(last_boost))),
              esc(QStringLiteral("弟子初始寿命约 %1 年，每突破一个大境界增加 %2 年。").arg(BASE_LIFESPAN).arg(LIFESPAN_PER_REALM)),
              esc(QStringLiteral("延寿草与延寿丹可以延长寿命，但")) +
                  emph(QStringLiteral("同一种延寿之物对同一名弟子每多用一次，效果减半")) + esc(QStringLiteral("。"))}});
    }

    // 5. Recruiting.
    out.push_back(
        {QStringLiteral("招募弟子"), QString(),
         {esc(QStringLiteral("手动招募每次花费")) + emph(QStringLiteral("%1 灵石").arg(RECRUIT_COST_LING_SHI), true) +
              esc(QStringLiteral("，招得一名%1，灵根、体质与天赋随机。").arg(rank_name(DISCIPLE_RANK::ZAYI))),
          esc(QStringLiteral("每年正月宗门免费招收新弟子，人数等于%1的等级（最多 %2 人）。")
                  .arg(building_name(BUILDING_TYPE::MAIN_HALL))
                  .arg(MAIN_HALL_RECRUIT_COUNT.back().value)),
          esc(QStringLiteral("通过广告招募暂未开放。"))}});

    // 6. Task hall.
    out.push_back(
        {QStringLiteral("任务堂"), QString(),
         {esc(QStringLiteral("每月任务自动派给空闲弟子，无需手动安排。")),
          emph(QStringLiteral("杂役任务只派给%1").arg(rank_name(DISCIPLE_RANK::ZAYI))) +
              esc(QStringLiteral("，且必定完成；战斗任务派给%1及以上、境界达到任务要求的弟子，可能失败受伤。")
                      .arg(rank_name(DISCIPLE_RANK::WAI_MEN))),
          esc(QStringLiteral("每名弟子同一时间只做一个任务。")),
          esc(QStringLiteral("完成任务可得灵石与贡献；战斗任务有机会掉落功法、武技秘籍，杂役任务偶尔带回灵草、灵脉或秘籍。"))}});

    // 7. Scripture pavilion.
    {
        // One line per floor, naming the ranks allowed to study there, so a floor added to the
        // table appears in the guide without an edit here.
        QStringList floors;
        for (const auto& floor : SUTRA_FLOOR_ALLOWED_RANKS) {
            QStringList ranks;
            for (int rank : floor.value) ranks << rank_name(rank);
            // Floor keys start at 1 and numerals at 0: floor 1 reads entry 0, "一". A key of 0
            // would turn into a huge index.
            floors << esc(QStringLiteral("第%1层：%2可修。").arg(qs(kNumerals[std::size_t(floor.key - 1)]), ranks.join(QStringLiteral("、"))));
        }
        Section s{QStringLiteral("藏经阁"), esc(QStringLiteral("弟子会自行参悟藏经阁中的秘籍，各层对职位有要求：")), floors};
        // The general rules follow the floor lines in the same list, and each is escaped here
        // because compose_text adds lines unchanged.
        s.lines << esc(QStringLiteral("空出的参悟位会自动选取可修的最高品阶秘籍，灵根须相符。"))
                << esc(QStringLiteral("每名弟子最多 %1 部心法、%2 部武技，正在参悟的也算在内。")
                           .arg(MAX_SKILL_PER_DISCIPLE)
                           .arg(MAX_MARTIAL_PER_DISCIPLE))
                << esc(QStringLiteral("秘籍先收进藏宝阁，再在藏经阁中放上各层。"));
        out.push_back(s);
    }

    // 8. Treasure pavilion.
    out.push_back({QStringLiteral("藏宝阁"), QString(),
                   {esc(QStringLiteral("藏宝阁是宗门的仓库而非商店：任务掉落、灵田收成、炼成的丹药与矿场所得都会自动存入。")),
                    esc(QStringLiteral("丹药与灵草可给弟子服用；道具可按其售价换成灵石，没有售价的不能出售。")),
                    esc(QStringLiteral("灵脉、灵髓是修建与升级居所的材料，不能直接给弟子使用。"))}});

    // 9. Residences and caves.
    {
        // Written out here and not read from the game tables, and the "+5%" in the text below
        // repeats it. A changed dwelling bonus means changing both.
        constexpr double per_level = 0.05;  // the dwelling bonus of one level
        // The multiplier is one plus the bonus times the level, with two decimals: level 1 reads
        // 1.05, and a level of 4 would read 1.20. The per cent sign in "+5%" has no digit after
        // it, so arg does not take it for a marker.
        out.push_back(
            {QStringLiteral("居所与洞府"), QString(),
             {esc(QStringLiteral("百工通舍：供%1居住，不限人数。").arg(rank_name(DISCIPLE_RANK::ZAYI))),
              esc(QStringLiteral("青衫寮舍：每座提供 %1 个%2名额。").arg(OUTER_DORM_CAPACITY_BASE).arg(rank_name(DISCIPLE_RANK::WAI_MEN))),
              esc(QStringLiteral("静修独院：每座供 %1 名%2独居。").arg(INNER_YARD_COUNT_PER_BUILD).arg(rank_name(DISCIPLE_RANK::NEI_MEN))),
              esc(QStringLiteral("洞天洞府：每座供 %1 名%2居住，可升至 %3 级。")
                      .arg(CAVE_MASTER_PER_BUILD)
                      .arg(rank_name(DISCIPLE_RANK::HE_XIN))
                      .arg(RESIDENCE_MAX_LEVEL)),
              esc(QStringLiteral("修炼加成：住独院或洞府的弟子按居所等级每级 +5%（洞府 1 级 ×%1，%2 级 ×%3）；其余弟子按本职位居所建筑的等级每级 +5%。")
                      .arg(QString::number(1.0 + per_level, 'f', 2))
                      .arg(RESIDENCE_MAX_LEVEL)
                      .arg(QString::number(1.0 + per_level * RESIDENCE_MAX_LEVEL, 'f', 2))),
              esc(QStringLiteral("新建寮舍、独院、洞府需要灵石与灵脉，洞府升级需要灵石与%1；内门、核心弟子没有居所时，月末可能被降级。")
                      .arg(item_name("spirit_marrow_primal")))}});
    }

    // 10. Spirit garden.
    out.push_back({QStringLiteral("灵药园"), QString(),
                   {esc(QStringLiteral("灵田数量等于%1的等级（1 至 %2 块）。")
                            .arg(building_name(BUILDING_TYPE::LING_FIELD))
                            .arg(FIELD_SLOT_COUNT.back().value)),
                    esc(QStringLiteral("必须派一名弟子驻守，灵田才会生长；无人驻守时全部停长。")),
                    esc(QStringLiteral("驻守弟子境界越高，可种的灵草品阶越高，生长也越快。")),
                    esc(QStringLiteral("灵草成熟后自动收获入库，并补种同一种灵草。"))}});

    // 11. Alchemy hall.
    out.push_back(
        {QStringLiteral("丹堂"), QString(),
         {esc(QStringLiteral("起初有 %1 座丹炉，每新建一座花费 %2 灵石。")
                  .arg(AlchemyManagerBase::INITIAL_FURNACE_COUNT)
                  .arg(AlchemyManagerBase::NEW_FURNACE_COST)),
          esc(QStringLiteral("每座丹炉需派一名空闲弟子担任炼丹师，不论灵根。")),
          esc(QStringLiteral("成功率随炼丹师的大境界提高，丹药品阶越高越难炼成。")),
          esc(QStringLiteral("丹方分修为丹（如%1）与延寿丹（如%2）两类；开炉时消耗灵草，炼成的丹药自动存入藏宝阁。")
                  .arg(item_name("xiu_wei_pill_small"), item_name("longevity_pill_low")))}});

    // 12. Mines.
    {
        QStringList output;
        QStringList life;
        QStringList need;
        // One pass fills three lists in the same mine order: monthly yield, months until
        // exhausted, and the realm needed to hold the mine. Each is joined into a different
        // sentence below.
        for (const MineConfig& mine : MINE_CONFIG()) {
            output << QStringLiteral("%1 %2").arg(qs(mine.name)).arg(mine.monthly_ling_shi);
            life << QStringLiteral("%1 %2 个月").arg(qs(mine.name)).arg(mine.total_months);
            need << QStringLiteral("%1需%2").arg(qs(mine.name), QString::fromStdString(get_realm_name(mine.realm_require)));
        }
        // The lists are joined before they go into their sentences, and esc is applied to the
        // finished line, so mine and realm names are escaped with the rest.
        out.push_back(
            {QStringLiteral("矿场"), QString(),
             {esc(QStringLiteral("每次探索花费 %1 灵石，发现一座随机品质的灵石矿，起初为他派或妖兽所占。").arg(MINE_EXPLORE_COST)),
              esc(QStringLiteral("派弟子前往即可夺矿并驻守。境界达到要求者必定夺下且不会遭袭（%1）；境界不足者可能失手，驻守时每月也可能遭袭受伤，甚至陨落。")
                      .arg(need.join(QStringLiteral("，")))),
              esc(QStringLiteral("有人驻守的宗门矿场每月产出灵石：%1；高阶以上的矿还可能额外产出灵脉或灵髓。").arg(output.join(QStringLiteral("、")))),
              esc(QStringLiteral("矿脉开采到期便会枯竭（%1），枯竭时宗门的矿会留下一份保底的灵脉或灵髓。").arg(life.join(QStringLiteral("、"))))}});
    }

    // 13. Arena and competition.
    out.push_back({QStringLiteral("演武场与宗门大比"), QString(),
                   {esc(QStringLiteral("宗门大比是提拔弟子的主要途径：选定要晋升的职位，下一级中符合门槛的弟子按贡献与境界综合排名，名列前茅者晋升。")),
                    esc(QStringLiteral("晋升人数不能超过该职位的空余名额。"))}});

    // 14. Cultivation and breakthrough.
    out.push_back(
        {QStringLiteral("修炼与突破"), QString(),
         {esc(QStringLiteral("每月修为 = 修炼速度 ×（1 + 悟性 ÷ 100）× 职位倍率 × 居所加成。")),
          esc(QStringLiteral("修为达到当前境界上限时自动尝试突破：初入%1时成功率 %2%，每升一层、每进一个大境界都会降低；每失败一次，下次提高 %3%。")
                  .arg(qs(REALM_NAMES.front()))
                  .arg(first_break_chance(0))
                  .arg(BREAK_FAIL_BONUS)),
          esc(QStringLiteral("突破失败会损失该境界上限 %1% 的修为。").arg(int(BREAKTHROUGH_FAIL_EXP_LOSS_RATIO * 100))),
          esc(QStringLiteral("每突破一个大境界，寿命增加 %1 年。").arg(LIFESPAN_PER_REALM))}});
    return out;
}

const std::array<QString, 8>& first_steps() {
    // Built on the first call and kept, so the returned reference stays valid. The steps are plain
    // text without numbers; compose_text escapes and numbers them.
    static const std::array<QString, 8> steps{
        QStringLiteral("招募弟子：先用灵石招几名弟子，壮大宗门。"),
        QStringLiteral("派杂役做任务：任务堂会把杂役任务派给杂役弟子，换回灵石与贡献。"),
        QStringLiteral("打理灵药园：派一名弟子驻守，种下灵草。"),
        QStringLiteral("探索并驻守矿场：发现新矿后，派境界足够的弟子驻守。"),
        QStringLiteral("升级建筑：升级主殿、居所、藏经阁与丹堂。"),
        QStringLiteral("放置秘籍：把藏宝阁里的秘籍放上藏经阁，让弟子参悟。"),
        QStringLiteral("宗门大比：通过大比提拔弟子。"),
        QStringLiteral("留意寿命：寿元将尽的弟子，及时服用延寿丹药或助其突破。"),
    };
    return steps;
}

}  // namespace

// Puts the whole guide together as one rich text string: heading, greeting, the numbered chapters
// and the eight first steps. Every entry in lines is finished markup by the time it is added.
QString HelpPopup::compose_text() {
    QStringList lines;
    lines << QStringLiteral("<div align=\"center\"><b><span style=\"color:%1\">%2</span></b></div>")
                 .arg(SECTION_COLOR, esc(qs(GameData::SECT_NAME) + QStringLiteral(" · 新手指引")));
    lines << esc(QStringLiteral("你是%1的宗主。招收弟子、传授功法、经营灵田与矿脉，带领宗门从一座小小山门走向鼎盛。")
                     .arg(qs(GameData::SECT_NAME)));
    // An empty entry becomes a blank line once all are joined with line breaks; the one after each
    // chapter works the same way.
    lines << QString();

    const std::vector<Section> all = sections();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Section& s = all[i];
        // The numeral is added here, so titles carry none and chapters can be reordered without
        // renumbering. The index is not checked, hence the match between kNumerals and the number
        // of chapters.
        lines << section_title(qs(kNumerals[i]) + QStringLiteral("、") + s.title);
        if (!s.lead.isEmpty()) lines << s.lead;
        // The bullet is added here too, which is why the lines of a Section come without one.
        for (const QString& line : s.lines) lines << QStringLiteral("· ") + line;
        lines << QString();
    }

    lines << section_title(QStringLiteral("新手八步"));
    const auto& steps = first_steps();
    // Steps count from 1 on screen: index 0 becomes "1.". The number goes in first, so the step
    // text fills the marker that remains.
    for (std::size_t i = 0; i < steps.size(); ++i) lines << QStringLiteral("%1. %2").arg(i + 1).arg(esc(steps[i]));
    return lines.join(QStringLiteral("<br>"));
}

// The layout must be adopted before _enter_tree runs, because that looks its controls up by path.
HelpPopup::HelpPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(kTag);
    // The form's content becomes the popup's own, so the layout's paths
    // (RootMargin/ContentVBox/Panel/...) start at the popup.
    _form = ctx.loader().adopt_layout_child(this, QStringLiteral("ui/common/HelpPopup"), u"RootMargin", kTag);
    // Whatever the base constructor did with the parent came before this class's event() could be
    // reached, so a popup made with a parent is set up here. One made without waits for event().
    if (parent) _enter_tree();
}

// Lets the base class finish first. Each new parent stretches the popup again, while the setup
// behind _enter_tree happens once; losing the parent does nothing. Show covers a popup displayed
// without ever being given one.
bool HelpPopup::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        stretch_over_parent(this);
        _enter_tree();
    } else if (event->type() == QEvent::Show) {
        _enter_tree();
    }
    return handled;
}

void HelpPopup::_enter_tree() {
    if (_entered) return;
    // Set before the work begins, so an event raised during the setup cannot start it again. A
    // second run would add another mask and connect the close button twice.
    _entered = true;
    if (parentWidget()) stretch_over_parent(this);

    UIHelper::create_full_mask(_ctx, this);
    _panel = find_widget(this, u"RootMargin/ContentVBox/Panel", kTag);
    // The inner paths start at the panel. Without it the controls are not looked up, and
    // _setup_content returns early without a label.
    if (_panel) {
        _title = find_control<QLabel>(_panel, u"TopBar/TitleLabel", kTag);
        _close = find_control<QAbstractButton>(_panel, u"TopBar/CloseBtn", kTag);
        _scroll = find_control<QScrollArea>(_panel, u"Scroll", kTag);
        _content = find_control<QLabel>(_panel, u"Scroll/ContentLabel", kTag);
    }
    if (_title) {
        // Changes a copy of the palette and sets it back, so the title's other colours stay as
        // they were.
        QPalette pal = _title->palette();
        pal.setColor(QPalette::WindowText, to_qcolor(UiStyleManager::C_BASE_GOLD));
        _title->setPalette(pal);
    }
    _ctx.theme.apply_close_button_styles(_close);
    if (_close) connect(_close, &QAbstractButton::clicked, this, &HelpPopup::_on_close);
    // Comes last because it needs the label and scroll area found above.
    _setup_content();
}

void HelpPopup::_setup_content() {
    if (!_content) return;
    // Set explicitly, so the label does not have to guess from the text whether it is markup.
    _content->setTextFormat(Qt::RichText);
    _content->setWordWrap(true);
    _content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _content->setContentsMargins(TEXT_MARGIN, TEXT_MARGIN, TEXT_MARGIN, TEXT_MARGIN);
    // As tall as its text: the scroll area does the scrolling.
    _content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont font = _content->font();
    font.setPixelSize(BODY_FONT_PX);
    _content->setFont(font);
    QPalette pal = _content->palette();
    pal.setColor(QPalette::Window, to_qcolor(TEXT_BG_COLOR));
    pal.setColor(QPalette::WindowText, to_qcolor(BODY_COLOR));
    _content->setPalette(pal);
    // Without this the label would not paint the Window colour set above.
    _content->setAutoFillBackground(true);
    // The viewport gets the same colour as the label, so any area the text does not cover blends
    // in.
    if (_scroll) {
        QPalette spal = _scroll->viewport()->palette();
        spal.setColor(QPalette::Window, to_qcolor(TEXT_BG_COLOR));
        _scroll->viewport()->setPalette(spal);
    }
    // Composed once per popup, as _enter_tree runs a single time; opening a new popup composes it
    // afresh.
    _content->setText(compose_text());
}

// The close button's click sound is the theme's (its close look hooks it).
void HelpPopup::_on_close() {
    // A listener may free the popup while handling close_requested. The guard then turns null and
    // the popup is not freed again; otherwise it frees itself, so a host need not.
    const QPointer<HelpPopup> self(this);
    Q_EMIT close_requested();
    if (self) FrameEnd::free_later(this);
}
