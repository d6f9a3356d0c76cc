#pragma once

#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "ui/alchemy/tree_popup.h"

class QScrollArea;

// The seed picker of an empty spirit field (layout
// ui/spirit_garden/SeedPickerPopup): the crops up to the keeper's tier, each
// with its effect, base growing months and price, and a button that chooses
// it. It reads the game tables itself and never frees itself.
class SeedPickerPopup : public TreePopup {
    Q_OBJECT
public:
    // What one card shows of a crop.
    struct Seed {
        std::string crop_id;
        std::string name;
        int tier = 1;
        int base_months = 0;
        int sell_price = 0;
        std::string effect_type;
        std::string effect_text;
    };

    explicit SeedPickerPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~SeedPickerPopup() override;
    static SeedPickerPopup* create(UiContext& ctx, QWidget* parent);

    void set_max_tier(int tier);
    int max_tier() const { return _max_tier; }
    const std::vector<Seed>& seeds() const { return _seeds; }
    QWidget* list_box() const { return _list_box; }

    // The crop rows in table order whose tier is not above max_tier.
    static std::vector<Seed> seeds_up_to(int max_tier);

Q_SIGNALS:
    void seed_picked(const QString& crop_id);

protected:
    void on_enter_tree() override;

private:
    void bind_controls();
    void build_list();
    QWidget* make_card(const Seed& seed);

    int _max_tier = 4;
    std::vector<Seed> _seeds;
    bool _bound = false;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list_box;
};
