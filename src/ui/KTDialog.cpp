#include "ui/KTDialog.h"

#include "platform/CString.h"
#include "platform/KTDC.h"
#include "typeset/KTEEquation.h"
#include "typeset/KTEOptions.h"
#include "ui/KTInk.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

/// Start and length along one axis: moved back by what runs past the end, then forward to the
/// start, and cut to the room.
void FitSpan(int& start, int& length, int roomStart, int roomLength)
{
    length = std::min(length, roomLength);
    start = std::min(start, roomStart + roomLength - length);
    start = std::max(start, roomStart);
}

constexpr char kScrolledProperty[] = "ktScrolledContents";

/// Moves the window's layout, with the widgets it holds, into a scroll area that becomes the
/// window's only content; once per window.
QScrollArea* ScrollContents(QWidget& window)
{
    if (auto* area = window.property(kScrolledProperty).value<QScrollArea*>())
        return area;
    QLayout* layout = window.layout();
    if (!layout)
        return nullptr;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContents"));
    content->setLayout(layout); // takes the layout and its widgets from the window
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("screenScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    window.setMinimumSize(0, 0);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    area->show();
    window.setProperty(kScrolledProperty, QVariant::fromValue(area));
    return area;
}

} // namespace

QRect KTFitWithin(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    int left = frame.left(), width = frame.width(), top = frame.top(), height = frame.height();
    FitSpan(left, width, available.left(), available.width());
    FitSpan(top, height, available.top(), available.height());
    return QRect(left, top, width, height);
}

void KTKeepOnScreen(QWidget& window)
{
    if (!window.isWindow())
        return;
    QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Qt makes a new window at most two thirds of the screen high: text that wraps may then have
    // fewer lines than it needs (a laptop's screen at two pixels a point shows 600 points).
    if (QLayout* layout = window.layout(); layout && layout->hasHeightForWidth()) {
        const int needed = layout->totalHeightForWidth(window.width());
        if (needed > window.height())
            window.resize(window.width(), needed);
    }
    QRect frame = window.frameGeometry();
    const QSize decoration = frame.size() - window.size();
    if (frame.height() > available.height() || frame.width() > available.width()) {
        if (QScrollArea* area = ScrollContents(window)) {
            // Room for the scroll bar beside the contents, where the screen has it.
            const int bar = area->verticalScrollBar()->sizeHint().width();
            if (frame.height() > available.height())
                frame.setWidth(std::min(frame.width() + bar, available.width()));
        }
    }
    const QRect fitted = KTFitWithin(frame, available);
    if (fitted.size() != window.frameGeometry().size())
        window.resize(fitted.size() - decoration);
    if (fitted.topLeft() != window.frameGeometry().topLeft())
        window.move(fitted.topLeft());
}

namespace {

/// The graphing preset (as a typed equation is read when `typed`) at the font size, in the
/// palette's ink.
KTEOptions PreviewOptions(int fontSize, const QColor& ink, bool typed)
{
    KTEOptions options = typed ? KTEOptions::ForTypedEquation() : KTEOptions(KTEPresetGraphing);
    KTLogFont font = options.m_font.GetValue();
    font.m_size = fontSize;
    font.m_color = RGB(ink.red(), ink.green(), ink.blue());
    options.m_font.SetValue(font);
    return options;
}

void StartPreview(KTDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetMapMode(MM_HIMETRIC);
}

} // namespace

int KTFitTypesetPreview(QPainter& painter, const CString& text, QSize area, bool typed)
{
    // An empty line has no width to scale by.
    if (text.IsEmpty())
        return 0;
    KTDC dc(&painter);
    StartPreview(dc);
    CSize room(area.width(), area.height());
    dc.DPtoHIMETRIC(&room);
    const KTEOptions options = PreviewOptions(KTPreviewFontSize, Qt::black, typed);
    KTEEquation measured;
    measured.SetText(text, options);
    const KTEExtent extent = measured.GetExtent(&dc, options);
    if (extent.width <= 0 || extent.height <= 0)
        return 0;
    const double scale = 0.9 * std::min(static_cast<double>(std::abs(room.cx)) / extent.width,
                                        static_cast<double>(std::abs(room.cy)) / extent.height);
    const double size = std::trunc(KTPreviewFontSize * scale);
    return static_cast<int>(std::clamp(size, 1.0, static_cast<double>(KTPreviewFontSize)));
}

void KTPaintTypesetPreview(QPainter& painter, const QWidget& preview, const CString& text, int fontSize,
                           bool typed)
{
    if (text.IsEmpty() || fontSize <= 0)
        return;
    const KTEOptions options =
        PreviewOptions(fontSize, KTInkColour(preview.palette(), KTGround::Window), typed);
    KTDC dc(&painter);
    StartPreview(dc);
    KTEEquation equation;
    equation.SetText(text, options);
    equation.Draw(&dc, 0, 0, options);
}

void KTPaintTypesetPreview(QPainter& painter, const QWidget& preview, const CString& text, bool typed)
{
    KTPaintTypesetPreview(painter, preview, text, KTFitTypesetPreview(painter, text, preview.size(), typed),
                          typed);
}
