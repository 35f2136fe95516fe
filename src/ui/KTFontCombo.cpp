/*
 * Lists the installed font families that have Latin script, kept in case-insensitive alphabetical
 * order, and draws every entry itself in one of five display modes: the name, the name in its own
 * face, a sample text, or name and sample side by side. Fill reads the font database, sorts each
 * family into a font type and passes it to AddFace, which also caches a QFont sized to
 * m_fontHeight. The delegate sends each popup row to DrawItem and MeasureItem. MeasureItem also
 * keeps the widest name and sample, which DropDownWidth and the side-by-side columns use.
 * paintEvent draws the closed box through the same DrawItem, and DDX_FontCombo moves the chosen
 * face between the combo and a CString.
 */
#include "ui/KTFontCombo.h"

#include "platform/KTLogging.h"
#include "ui/KTInk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// Hands the drawing and the height of each popup row to the combo that owns it; that combo is also
// its Qt parent.
class KTFontItemDelegate : public QStyledItemDelegate
{
public:
    explicit KTFontItemDelegate(KTFontCombo* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Nothing may escape a paint.
        try {
            painter->save();
            // Passing false for the edit part lines the second column up on the widest value, so
            // every row of the list shares the same columns.
            m_owner->DrawItem(*painter, option.rect, index.row(),
                              (option.state & QStyle::State_Selected) != 0,
                              (option.state & QStyle::State_HasFocus) != 0, false);
            painter->restore();
        } catch (...) {
            KTLogCaught(KTLogUi(), "drawing an entry of the font list");
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the base width but takes the height from MeasureItem, whose call for each row also
        // updates the running widest name and sample.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_owner->MeasureItem(index.row()));
    }

private:
    KTFontCombo* m_owner;
};

} // namespace

// The sample colour starts as the application palette's window-text colour.
KTFontCombo::KTFontCombo(QWidget* parent)
    : QComboBox(parent), m_sampleColor(KTColorRef(QApplication::palette().color(QPalette::WindowText)))
{
    setItemDelegate(new KTFontItemDelegate(this));
}

KTFontCombo::~KTFontCombo() = default;

void KTFontCombo::Fill()
{
    // Both the items and the cached fonts are cleared, so a refill after SetFontHeight rebuilds
    // every cached font at the new pixel size.
    clear();
    m_fonts.clear();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // Symbol faces map their glyphs onto Latin codes; they are not ANSI faces.
        const bool latin = systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol);
        // Smoothly scalable faces count as TrueType; bitmap-scalable or non-scalable faces count
        // as raster; any other face counts as a device font.
        int type = DEVICE_FONTTYPE;
        if (QFontDatabase::isSmoothlyScalable(family))
            type = TRUETYPE_FONTTYPE;
        else if (QFontDatabase::isBitmapScalable(family) || !QFontDatabase::isScalable(family))
            type = RASTER_FONTTYPE;
        // FamilyName can give the same name for two database families; AddFace then keeps the
        // first one and its type.
        AddFace(FamilyName(family), type, latin);
    }
    // Selects the first face, or nothing (-1) when no family qualified.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

// Returns -1 for a face without Latin, the existing index for a face already listed (compared
// without case), or else the index where the face was inserted. The font type is stored as item
// data and DrawItem tests it for TRUETYPE_FONTTYPE. Example: with "Arial" and "Courier" listed,
// adding "Bodoni" returns 1 and moves Courier to index 2.
int KTFontCombo::AddFace(const QString& face, int fontType, bool hasLatin)
{
    if (!hasLatin)
        return -1;
    if (const int listed = FindFace(face); listed >= 0)
        return listed;
    // The list stays in alphabetical order, as a sorted list box keeps it.
    int index = 0;
    while (index < count() && QString::compare(itemText(index), face, Qt::CaseInsensitive) <= 0)
        ++index;
    insertItem(index, face, fontType);
    // No font is cached in ModeFaceOnly; FaceFont then builds one whenever it is asked.
    if (m_displayMode != ModeFaceOnly) {
        QFont font(face);
        font.setPixelSize(std::max(1, m_fontHeight));
        font.setWeight(QFont::Normal);
        m_fonts.insert(face, font);
    }
    return index;
}

int KTFontCombo::FindFace(const QString& face) const
{
    for (int i = 0; i < count(); ++i)
        if (QString::compare(itemText(i), face, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString KTFontCombo::FamilyName(const QString& databaseFamily)
{
    // Removes a trailing bracketed tag and the blanks before it: "Sans [Maker]" becomes "Sans",
    // and a name without a tag is left unchanged.
    static const QRegularExpression foundry(QStringLiteral("\\s+\\[[^\\]]*\\]$"));
    QString family = databaseFamily;
    family.remove(foundry);
    return family;
}

void KTFontCombo::SetFontHeight(int height, bool refill)
{
    if (height == m_fontHeight)
        return;
    m_fontHeight = height;
    // Without a refill, fonts already cached keep their old pixel size; only a face that is not
    // cached gets the new height from FaceFont.
    if (refill)
        Fill();
}

QFont KTFontCombo::FaceFont(const QString& face) const
{
    const auto it = m_fonts.constFind(face);
    if (it != m_fonts.constEnd())
        return *it;
    QFont font(face);
    // A height of zero or less is raised to one pixel so that the QFont stays valid.
    font.setPixelSize(std::max(1, m_fontHeight));
    return font;
}

int KTFontCombo::MeasureItem(int index)
{
    // Widths are measured only in the two side-by-side modes. They are running maxima over the
    // rows measured so far, with names measured in the application font and samples in each face.
    if (index >= 0 && index < count() &&
        (m_displayMode == ModeFaceThenSample || m_displayMode == ModeSampleThenFace)) {
        const QFontMetrics nameMetrics(QApplication::font());
        m_widestName = std::max(m_widestName, nameMetrics.horizontalAdvance(itemText(index)));
        const QFontMetrics sampleMetrics(FaceFont(itemText(index)));
        m_widestSample = std::max(m_widestSample, sampleMetrics.horizontalAdvance(m_sampleText.ToQString()));
    }
    // The row height is the same in every mode: the font height plus 4 pixels.
    return m_fontHeight + 4;
}

int KTFontCombo::DropDownWidth() const
{
    // The width is the scroll bar, a 15-pixel margin and the columns; the 20 matches the gap
    // DrawItem leaves between the columns. Example: a 16-pixel bar, a 120-pixel name and an
    // 80-pixel sample give 16+15+120+80+20 = 251.
    int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 15;
    switch (m_displayMode) {
    case ModeFaceInFace:
    case ModeFaceOnly: width += m_widestName; break;
    case ModeFaceThenSample:
    case ModeSampleThenFace: width += m_widestName + m_widestSample + 20; break;
    case ModeSampleOnly: width += m_widestSample; break;
    default: break;
    }
    return width;
}

void KTFontCombo::showPopup()
{
    // The popup is never narrower than the closed combo.
    view()->setMinimumWidth(std::max(width(), DropDownWidth()));
    QComboBox::showPopup();
}

void KTFontCombo::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool focused,
                           bool editPart) const
{
    const QPalette& colours = palette();
    // The focus frame is drawn before the index is checked, so an empty or out-of-range row still
    // shows focus.
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (index < 0 || index >= count())
        return;
    const KTGround ground = selected ? KTGround::Chosen : KTGround::Base;
    const QColor fill = KTGroundColour(colours, ground);
    painter.fillRect(rect, fill);
    // The sample's colour and the navy mark keep their hue where they can be read.
    const QColor text = KTInkColour(colours, ground);
    const QColor sample = selected ? text : KTReadableInk(KTQColor(m_sampleColor), fill, KTTextContrast);
    const QColor markColour = selected ? text : KTReadableInk(QColor(0, 0, 128), fill, KTTextContrast);

    QRect area = rect;
    // The TrueType mark takes GlyphWidth pixels, and every entry is then indented a further 10.
    if (itemData(index).toInt() & TRUETYPE_FONTTYPE) {
        // The TrueType mark: a small outlined "T".
        QFont mark = painter.font();
        mark.setBold(true);
        mark.setPixelSize(11);
        painter.save();
        painter.setFont(mark);
        painter.setPen(markColour);
        painter.drawText(QRect(rect.left() + 5, rect.top() + 4, GlyphWidth - 4, rect.height() - 8),
                         Qt::AlignCenter, QStringLiteral("T"));
        painter.restore();
        area.setLeft(area.left() + GlyphWidth);
    }
    area.setLeft(area.left() + 10);
    const QString name = itemText(index);
    const QString sampleText = m_sampleText.ToQString();
    const QFont own = painter.font();
    const QFont face = FaceFont(name);
    // Writes one text from `left` to the right edge of the area, centred vertically, and returns
    // its advance in that font; ModeSampleThenFace uses the advance to place the name in the edit
    // field.
    auto write = [&](const QFont& font, const QColor& colour, int left, const QString& what) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(left, area.top(), std::max(0, area.right() - left), area.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, what);
        return QFontMetrics(font).horizontalAdvance(what);
    };
    switch (m_displayMode) {
    case ModeFaceInFace: write(face, text, area.left(), name); break;
    case ModeFaceOnly: write(own, text, area.left(), name); break;
    case ModeFaceThenSample: {
        const int nameWidth = QFontMetrics(own).horizontalAdvance(name);
        write(own, text, area.left(), name);
        // In the edit field the second column follows the actual width of the first; in the list
        // it follows the widest, so the columns line up.
        write(face, sample, area.left() + 20 + (editPart ? nameWidth : m_widestName), sampleText);
        break;
    }
    case ModeSampleThenFace: {
        const int sampleWidth = write(face, sample, area.left(), sampleText);
        write(own, text, area.left() + 20 + (editPart ? sampleWidth : m_widestSample), name);
        break;
    }
    case ModeSampleOnly: write(face, sample, area.left(), sampleText); break;
    default: break;
    }
    // Only the font is restored here; the pen stays changed, which is why both callers save and
    // restore the painter.
    painter.setFont(own);
}

void KTFontCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clearing the text lets the style draw only the frame and arrow; DrawItem then fills the edit
    // field, which is left plain when no item is current.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect edit =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    try {
        painter.save();
        DrawItem(painter, edit, currentIndex(), false, false, true);
        painter.restore();
    } catch (...) {
        KTLogCaught(KTLogUi(), "painting the font list");
    }
}

// With saveAndValidate the current face is written to `face`, or an empty string when nothing is
// selected; otherwise the combo is set from `face`.
void DDX_FontCombo(bool saveAndValidate, KTFontCombo& combo, CString& face)
{
    if (saveAndValidate) {
        const int index = combo.currentIndex();
        face = index < 0 ? CString() : CString::FromQString(combo.itemText(index));
        return;
    }
    const QString wanted = face.ToQString();
    if (wanted.isEmpty()) {
        // An empty face clears the selection rather than matching an entry.
        combo.setCurrentIndex(-1);
        return;
    }
    int found = combo.FindFace(wanted);
    if (found < 0) {
        // Not installed here (a document from another computer): the face stays the record's,
        // drawn in what the font system puts in its place.
        found = combo.AddFace(wanted, 0, true);
    }
    combo.setCurrentIndex(found);
}
