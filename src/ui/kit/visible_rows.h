#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A long list whose rows exist only for the entries in view: a pool of row
// widgets, each with an `int index` naming the entry it shows (-1: none),
// moved and refilled as the list scrolls. The list keeps the pool; these
// bind it to what is in view.
namespace visible_rows {

// Entries first … last (inclusive) are in view.
struct Range {
    int first = 0;
    int last = -1;
    int size() const { return last - first + 1; }
};

// The entries in view of a list of count entries (count > 0) a pitch apart,
// scrolled to top in a viewport view_height high, and one more for a
// part-shown row at the bottom.
inline Range in_view(int count, int pitch, int top, int view_height) {
    const int view = std::max(view_height, pitch);
    Range range;
    range.first = std::clamp(top / pitch, 0, count - 1);
    range.last = std::min(count - 1, (top + view) / pitch);
    return range;
}

// Grows rows with make_row() to one per entry in range. Rows that still show
// an entry in range keep it (refilled with fill(row, index) when
// refill_kept); the others take the entries without a row, through fill.
// Then every row that shows an entry goes to place(row), the rest are
// hidden.
template <class Row, class Make, class Fill, class Place>
void bind(std::vector<Row*>& rows, Range range, Make&& make_row, Fill&& fill, Place&& place,
          bool refill_kept = false) {
    const int needed = range.size();
    while (static_cast<int>(rows.size()) < needed) rows.push_back(make_row());
    std::vector<bool> has_row(static_cast<std::size_t>(needed), false);
    std::vector<Row*> spare;
    for (Row* row : rows) {
        if (row->index >= range.first && row->index <= range.last &&
            !has_row[static_cast<std::size_t>(row->index - range.first)]) {
            has_row[static_cast<std::size_t>(row->index - range.first)] = true;
            if (refill_kept) fill(row, row->index);
        } else {
            row->index = -1;
            spare.push_back(row);
        }
    }
    for (int i = range.first; i <= range.last; ++i) {
        if (has_row[static_cast<std::size_t>(i - range.first)]) continue;
        Row* row = spare.back();
        spare.pop_back();
        row->index = i;
        fill(row, i);
    }
    for (Row* row : rows) {
        if (row->index < 0) {
            row->hide();
            continue;
        }
        place(row);
    }
}

// Hides every row and frees it from its entry.
template <class Row>
void hide_all(const std::vector<Row*>& rows) {
    for (Row* row : rows) {
        row->index = -1;
        row->hide();
    }
}

}  // namespace visible_rows
