/*
 * Shared behaviour of the owner-drawn style pickers built on QComboBox. Entries are appended from
 * tables of text and item data that end with a marker, or from string ids looked up in one string
 * map shared by the whole process, and the selection is set and read back by item data rather than
 * by index. All painting goes through the virtual DrawItem, which first calls DrawBackground. The
 * item delegate calls it for rows of the open list, and paintEvent calls it for the closed box's
 * edit field. showPopup sizes the list from MeasureItem, the preset row count and the screen space
 * around the box before opening it.
 */
#include "ui/KTStyleComboBox.h"

#include "platform/KTLogging.h"
#include "ui/KTInk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <map>

// Each picker table ends with the entry {"", -1}, which IsEnd recognises; the lookups and both
// fill loops stop there.
const KTStyleTableEntry KTLineStyleTable[] = {
    {"Solid0", 13}, {"Dot", 1}, {"Dash", 2}, {"Dash Dot", 3}, {"Dash Dot Dot", 4}, {"", -1},
};

// Holds the same entries as KTLineStyleTable with one entry in front, so every list index filled
// from it is one higher than from that table.
const KTStyleTableEntry KTLineStyleNoneTable[] = {
    {"None", 12}, {"Solid0", 13}, {"Dot", 1}, {"Dash", 2}, {"Dash Dot", 3}, {"Dash Dot Dot", 4}, {"", -1},
};

// The data values do not follow the entry order (6 comes before 5 and 4), so a list index filled
// from this table cannot stand for its data; use SelectItemData and GetSelectedData.
const KTStyleTableEntry KTPointTypeTable[] = {
    {"PT_NONE", 0},   {"PT_CROSS", 1},   {"PT_DOT", 2},      {"PT_CIRCLE", 3},   {"PT_EX", 6},
    {"PT_SQUARE", 5}, {"PT_DIAMOND", 4}, {"PT_ASTERISK", 8}, {"PT_TINYDOT", 10}, {"", -1},
};

const KTStyleTableEntry KTBreakTypeTable[] = {
    {"KTBREAKTYPE_ZED", 0},    {"KTBREAKTYPE_PARALLELS", 1}, {"KTBREAKTYPE_JOINED", 2},
    {"KTBREAKTYPE_BIGGAP", 3}, {"KTBREAKTYPE_GAP", 4},       {"", -1},
};

namespace {

// An entry ends the table only when both fields match: an empty text with other data, or -1 with a
// text, is an ordinary entry.
bool IsEnd(const KTStyleTableEntry& entry)
{
    return entry.text.IsEmpty() && entry.data == -1;
}

// Guards tables that lost their end marker.
constexpr int MaxTableLength = 1000;

// A function-local static, so the map is built on first use whatever the order of static
// initialisation; every box shares it and nothing here ever removes an entry.
std::map<int, CString>& Strings()
{
    static std::map<int, CString> strings;
    return strings;
}

// Draws the list's entries as their owner's pictures.
class KTStyleItemDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to its owner, so Qt deletes it with the box and m_owner stays valid
    // for its whole life.
    explicit KTStyleItemDelegate(KTStyleComboBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Nothing may escape a paint: a failed picture leaves the background.
        try {
            const bool selected = (option.state & QStyle::State_Selected) != 0;
            const bool focused = (option.state & QStyle::State_HasFocus) != 0;
            painter->save();
            // addItem stores the data under Qt::UserRole, and that data, not the row, is what
            // DrawItem receives; save and restore keep pen changes from leaking into the next
            // row's paint.
            m_owner->DrawItem(*painter, option.rect, index.data(Qt::UserRole).toInt(), selected, focused);
            painter->restore();
        } catch (...) {
            KTLogCaught(KTLogUi(), "drawing an entry of a style list");
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the default width but gives every row MeasureItem's height, which showPopup also
        // divides by to count rows.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_owner->MeasureItem());
    }

private:
    KTStyleComboBox* m_owner;
};

} // namespace

const KTStyleTableEntry* KTFindStyleByData(const KTStyleTableEntry* table, int data)
{
    // The loop stops at a null table, at the end marker, or after MaxTableLength entries, and
    // returns the first match, so duplicate data resolve to the earliest entry.
    for (int i = 0; table && i < MaxTableLength && !IsEnd(table[i]); ++i)
        if (table[i].data == data)
            return &table[i];
    return nullptr;
}

const KTStyleTableEntry* KTFindStyleByText(const KTStyleTableEntry* table, const CString& text)
{
    for (int i = 0; table && i < MaxTableLength && !IsEnd(table[i]); ++i)
        if (table[i].text == text)
            return &table[i];
    return nullptr;
}

KTStyleComboBox::KTStyleComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new KTStyleItemDelegate(this));
}

KTStyleComboBox::~KTStyleComboBox() = default;

void KTStyleComboBox::SetString(int stringId, const CString& text)
{
    // A later call with the same id replaces the earlier text.
    Strings()[stringId] = text;
}

bool KTStyleComboBox::LoadString(int stringId, CString& text)
{
    const auto it = Strings().find(stringId);
    if (it == Strings().end())
        return false;
    text = it->second;
    return true;
}

bool KTStyleComboBox::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf only looks within one window, and the open list lives in its own popup window,
    // so the view and its children are checked separately.
    return focus && (focus == this || isAncestorOf(focus) || (view() && view()->isAncestorOf(focus)) ||
                     focus == view());
}

int KTStyleComboBox::AddItem(const CString& text, int data)
{
    // A list box selects nothing when an entry is added; Qt would select the first.
    const int selected = currentIndex();
    {
        // With signals blocked, listeners see neither Qt's automatic selection nor the reset.
        // Example: an empty box has index -1, addItem makes it 0, and setCurrentIndex(-1) puts it
        // back.
        const QSignalBlocker blocker(this);
        addItem(text.ToQString(), data);
        setCurrentIndex(selected);
    }
    // The appended item is last, so its index is count() - 1.
    return count() - 1;
}

int KTStyleComboBox::AddItemById(int stringId, int data)
{
    CString text;
    // A missing string adds nothing and returns -1, which FillFromIdTable treats as a reason to
    // stop filling.
    if (!LoadString(stringId, text))
        return -1;
    return AddItem(text, data);
}

int KTStyleComboBox::FillFromTextTable(const KTStyleTableEntry* table, const CString& text)
{
    int found = -1;
    // The box is not cleared first, so entries are appended after any items already there.
    for (int i = 0; table && i < MaxTableLength && !IsEnd(table[i]); ++i) {
        const int index = AddItem(table[i].text, table[i].data);
        if (index < 0)
            break;
        // An empty text never matches, so passing "" just fills the box. findText searches the
        // whole list, so if an earlier item already has the same text, its index is returned
        // rather than the new one.
        if (!text.IsEmpty() && table[i].text == text)
            found = findText(table[i].text.ToQString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    return found;
}

int KTStyleComboBox::FillFromIdTable(const KTStyleIdEntry* table, int data)
{
    int found = -1;
    // The {0, 0} end marker needs both fields zero; an entry with data 0 but a string id is still
    // added.
    for (int i = 0; table && i < MaxTableLength && !(table[i].data == 0 && table[i].stringId == 0); ++i) {
        const int index = AddItemById(table[i].stringId, table[i].data);
        if (index < 0)
            break;
        // Data 0 can never be matched. The index again comes from findText, so duplicate texts
        // resolve to the earliest item.
        if (data != 0 && table[i].data == data)
            found = findText(itemText(index), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    return found;
}

int KTStyleComboBox::SelectItemData(int data)
{
    // findData gives -1 when no item has the data, and setCurrentIndex(-1) then clears the
    // selection.
    const int index = findData(data);
    setCurrentIndex(index);
    return index;
}

int KTStyleComboBox::GetSelectedData() const
{
    const int index = currentIndex();
    // An empty selection reads as 0, the same value an entry such as "PT_NONE" carries.
    return index < 0 ? 0 : itemData(index).toInt();
}

QColor KTStyleComboBox::DrawBackground(QPainter& painter, const QRect& rect, bool selected,
                                       bool focused) const
{
    // The fill and the returned ink come from the same ground, so the text drawn on top matches
    // its background.
    const KTGround ground = selected ? KTGround::Chosen : KTGround::Base;
    const QColor fill = KTGroundColour(palette(), ground);
    painter.fillRect(rect, fill);
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        option.backgroundColor = fill;
        // The style draws the focus frame over the fill; it is given the fill colour so it can
        // pick a frame colour that shows against it.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    return KTInkColour(palette(), ground);
}

void KTStyleComboBox::DrawItem(QPainter& painter, const QRect& rect, int data, bool selected,
                               bool focused) const
{
    const QColor ink = DrawBackground(painter, rect, selected, focused);
    // Data -1, the end-marker value, gets the background only.
    if (data == -1)
        return;
    painter.setPen(ink);
    // The text is found by data, so duplicate data draw the first such item's text, and data not
    // in the list draw only the background.
    const int index = findData(data);
    if (index >= 0)
        painter.drawText(rect.adjusted(5, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
}

int KTStyleComboBox::DropDownHeight(int itemHeight, int presetRows, int itemCount, int spaceAbove,
                                    int spaceBelow)
{
    // Example: item height 18, preset 0, 10 items gives 10 rows and a height of 18 × 13 = 234,
    // which any preset of 0 or more returns as it is.
    const int rows = std::max(2, presetRows > 0 ? presetRows : itemCount);
    const int height = itemHeight * (rows + 3);
    // A zero item height returns early, before it could be used as a divisor.
    if (presetRows >= 0 || itemHeight <= 0)
        return height;
    if (height <= spaceAbove && height <= spaceBelow)
        return height;
    // Example: with a preset of -1, 234 pixels, 150 above and 100 below, the full height does not
    // fit below, so the result is 18 × (150 / 18) = 144.
    return itemHeight * (std::max(spaceAbove, spaceBelow) / itemHeight);
}

void KTStyleComboBox::showPopup()
{
    int above = 0;
    int below = 0;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QPoint top = mapToGlobal(QPoint(0, 0));
        // Spaces are measured in global coordinates from the box's top and bottom edges; without a
        // screen both stay 0.
        above = top.y() - available.top();
        below = available.bottom() - (top.y() + height());
    }
    const int listHeight = DropDownHeight(MeasureItem(), m_presetRows, count(), above, below);
    // The box's own height counts in the original measure of the list: what remains are rows.
    const int rows = std::max(1, (listHeight - height()) / std::max(1, MeasureItem()));
    // Example: a list height of 234 and a box 24 high give (234 - 24) / 18 = 11 visible rows; the
    // count never drops below 1.
    setMaxVisibleItems(rows);
    QComboBox::showPopup();
}

void KTStyleComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text and icon cleared, the style draws only the frame and arrow, and the picture is
    // drawn afterwards into the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int index = currentIndex();
    if (index < 0)
        return;
    // The edit part shows the selection's picture.
    const QRect edit =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    try {
        painter.save();
        // The edit field is never drawn as selected; focus comes from Qt's hasFocus, not the wider
        // HasFocus.
        DrawItem(painter, edit, itemData(index).toInt(), false, hasFocus());
        painter.restore();
    } catch (...) {
        KTLogCaught(KTLogUi(), "painting a style list");
    }
}
