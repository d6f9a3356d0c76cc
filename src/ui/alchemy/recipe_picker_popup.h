#pragma once

#include <QPointer>
#include <QString>

#include <map>
#include <string>

#include "common/variant.h"
#include "ui/alchemy/tree_popup.h"

class QPushButton;
class QScrollArea;

// The recipe picker of a furnace (layout ui/alchemy/RecipePickerPopup): one
// card per recipe it is given, with the grade, the brewing months and the
// alchemist's chance, and a button that chooses it. It shows only what the
// hall hands it and never frees itself.
class RecipePickerPopup : public TreePopup {
    Q_OBJECT
public:
    using RateMap = std::map<std::string, double>;

    explicit RecipePickerPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~RecipePickerPopup() override;
    static RecipePickerPopup* create(UiContext& ctx, QWidget* parent);

    void setup(int furnace_index, const Variant& recipes, const RateMap& success_rate_map = {});

    int furnace_index() const { return _furnace_index; }
    QWidget* list_box() const { return _list_box; }

    // "凡品" … "神品"; "凡品" for a missing or unknown grade.
    static QString grade_text(const std::string& grade);

Q_SIGNALS:
    void recipe_selected(const QString& recipe_id, bool auto_repeat);

protected:
    void on_enter_tree() override;

private:
    void bind_controls();
    void build_list();
    QWidget* make_card(const Variant& recipe);

    int _furnace_index = -1;
    Variant _recipes = Variant::array();
    RateMap _rates;
    bool _bound = false;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _list_box;
};
