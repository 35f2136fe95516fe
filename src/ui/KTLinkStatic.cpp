/*
 * A QLabel that paints its own text with a chosen font, solid or gradient ground, 3D shadow,
 * rotation and flashing, and acts as a web or mail link on a left click. Each setter stores its
 * state and calls Redraw, returning the label so that calls can be chained. paintEvent reads all
 * of that state on every paint and measures the ink against the ground it actually drew. A chosen
 * text colour is made readable through KTReadableInk. A notify-only link emits linkClicked with
 * its control id instead of opening anything.
 */
#include "ui/KTLinkStatic.h"

#include "ui/KTInk.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QUrl>

#include <algorithm>

KTLinkStatic::KTLinkStatic(const QString& text, QWidget* parent, int controlId)
    : QLabel(text, parent), m_controlId(controlId)
{
    // m_textColor is seeded from the palette but counts as unchosen, so painting keeps following
    // the live palette until SetTextColor is called.
    m_textColor = KTColorRef(palette().color(QPalette::WindowText));
    m_font = font();
    setWordWrap(true);
}

KTLinkStatic::~KTLinkStatic() = default;

// setFont lets the label size itself for m_font. A transparent label paints no ground, so the
// parent has to repaint the area behind it.
void KTLinkStatic::Redraw()
{
    setFont(m_font);
    update();
    if (m_transparent && parentWidget())
        parentWidget()->update(geometry());
}

KTLinkStatic& KTLinkStatic::SetText(const CString& text)
{
    setText(text.ToQString());
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetTextColor(COLORREF colour)
{
    m_textColor = colour;
    m_textColorChosen = true;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::Set3DTextColor(COLORREF colour)
{
    m_3dColor = colour;
    Redraw();
    return *this;
}

// With gradient set, the ground runs from gradientStart on the left to colour on the right, and no
// solid brush is used.
KTLinkStatic& KTLinkStatic::SetBkColor(COLORREF colour, COLORREF gradientStart, bool gradient)
{
    m_bkColor = colour;
    m_gradientStart = gradientStart;
    m_gradient = gradient;
    m_hasBkBrush = !gradient;
    m_bkBrushColor = colour;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetFontBold(bool on)
{
    m_font.setWeight(on ? QFont::Bold : QFont::Normal);
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetFontItalic(bool on)
{
    m_font.setItalic(on);
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetFontUnderline(bool on)
{
    m_font.setUnderline(on);
    Redraw();
    return *this;
}

// A size of zero or less keeps the current size.
KTLinkStatic& KTLinkStatic::SetFontSize(int points)
{
    if (points > 0)
        m_font.setPointSize(points);
    Redraw();
    return *this;
}

// Only the first 31 characters of the face name are used.
KTLinkStatic& KTLinkStatic::SetFontName(const CString& face)
{
    m_font.setFamily(face.Left(31).ToQString());
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetRotation(int degrees, bool on)
{
    m_rotation = degrees;
    m_rotated = on;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::Set3DText(bool on, bool raised)
{
    m_3dText = on;
    m_raised = raised;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetSunken(bool on)
{
    setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetBorder(bool on)
{
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_TranslucentBackground, on);
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetLink(bool on, bool notifyOnly)
{
    m_linkKind = on ? LinkAddress : LinkNone;
    m_notifyOnly = notifyOnly;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetMailLink(bool on, bool notifyOnly)
{
    m_linkKind = on ? LinkMail : LinkNone;
    m_notifyOnly = notifyOnly;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetLinkCursor(const QCursor& cursor)
{
    setCursor(cursor);
    return *this;
}

KTLinkStatic& KTLinkStatic::SetLinkTarget(const CString& target)
{
    m_target = target;
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::SetStaticStyle(DWORD style)
{
    m_style = style;
    // The label asks for the room its text is painted in: one line where the style wraps none.
    setWordWrap((TextFlags(style, CString()) & Qt::TextWordWrap) != 0);
    Redraw();
    return *this;
}

void KTLinkStatic::StopFlash()
{
    if (m_flashTimer) {
        m_flashTimer->stop();
        delete m_flashTimer;
        m_flashTimer = nullptr;
    }
}

// Any running timer is dropped first, so at most one timer exists. The flash starts in phase 0,
// which is the hidden phase, and the phase toggles every FlashIntervalMs.
KTLinkStatic& KTLinkStatic::FlashText(bool on)
{
    StopFlash();
    if (on) {
        m_flashPhase = 0;
        m_flashTimer = new QTimer(this);
        connect(m_flashTimer, &QTimer::timeout, this, &KTLinkStatic::OnTimer);
        m_flashTimer->start(FlashIntervalMs);
        m_flashMode = FlashTextMode;
    } else {
        m_flashMode = FlashNone;
    }
    Redraw();
    return *this;
}

KTLinkStatic& KTLinkStatic::FlashBackground(bool on)
{
    StopFlash();
    if (on) {
        m_flashPhase = 0;
        m_flashTimer = new QTimer(this);
        connect(m_flashTimer, &QTimer::timeout, this, &KTLinkStatic::OnTimer);
        m_flashTimer->start(FlashIntervalMs);
        m_flashMode = FlashBackgroundMode;
    }
    Redraw();
    return *this;
}

void KTLinkStatic::OnTimer()
{
    m_flashPhase = m_flashPhase ? 0 : 1;
    Redraw();
}

// An empty result means a click opens nothing. An address link uses the set target, or the shown
// text when no target is set; a mail link always uses the shown text after "mailto:".
CString KTLinkStatic::ClickTarget() const
{
    if (m_notifyOnly)
        return CString();
    const CString text = CString::FromQString(this->text());
    if (m_linkKind == LinkAddress)
        return m_target.IsEmpty() ? text : m_target;
    if (m_linkKind == LinkMail)
        return CString("mailto:") + text;
    return CString();
}

bool KTLinkStatic::InFlashGap() const
{
    return m_flashMode == FlashTextMode && m_flashPhase == 0;
}

COLORREF KTLinkStatic::CurrentTextColor() const
{
    // The hidden phase of flashing text takes the background's colour (black without a chosen one).
    if (InFlashGap())
        return m_hasBkBrush ? m_bkBrushColor : 0;
    return m_textColor;
}

// SS_CENTERIMAGE returns early without wrapping: the text is centred both ways on one line, but
// only horizontally when it holds "\r\n". Otherwise the low five bits pick the alignment, and only
// SS_LEFTNOWORDWRAP drops wrapping.
int KTLinkStatic::TextFlags(DWORD style, const CString& text)
{
    int flags = 0;
    if (style & SS_CENTERIMAGE)
        return text.Find("\r\n") >= 0 ? int(Qt::AlignHCenter) : int(Qt::AlignHCenter | Qt::AlignVCenter);
    const DWORD type = style & 0x1F;
    if (type == SS_CENTER)
        flags = Qt::AlignHCenter | Qt::TextWordWrap;
    else if (type == SS_RIGHT)
        flags = Qt::AlignRight | Qt::TextWordWrap;
    else if (type == SS_LEFTNOWORDWRAP)
        flags = Qt::AlignLeft;
    else
        flags = Qt::AlignLeft | Qt::TextWordWrap;
    if (text.Find('\t') >= 0)
        flags |= Qt::TextExpandTabs;
    return flags | Qt::AlignTop;
}

// Channels are kept as 8.8 fixed point so that small steps add up. There are at most 100 bands;
// for a width of 250 there are 100, and band i starts at i * 250 / 100, so at 0, 2, 5 and so on.
// The last band reaches the right edge. Its colour is start plus count - 1 steps.
std::vector<KTLinkStatic::Band> KTLinkStatic::GradientBands(const QRect& rect, COLORREF start, COLORREF end)
{
    std::vector<Band> bands;
    const int width = rect.width();
    if (width <= 0)
        return bands;
    const int count = std::min(100, width);
    // Channels in 1/256 units, as the steps are.
    int red = GetRValue(start) * 256, green = GetGValue(start) * 256, blue = GetBValue(start) * 256;
    const int redStep = (GetRValue(end) - GetRValue(start)) * 256 / count;
    const int greenStep = (GetGValue(end) - GetGValue(start)) * 256 / count;
    const int blueStep = (GetBValue(end) - GetBValue(start)) * 256 / count;
    for (int i = 0; i < count; ++i) {
        const int left = rect.left() + i * width / count;
        const int right = i == count - 1 ? rect.left() + width : rect.left() + (i + 1) * width / count;
        bands.push_back(
            {QRect(left, rect.top(), right - left, rect.height()), RGB(red / 256, green / 256, blue / 256)});
        red += redStep;
        green += greenStep;
        blue += blueStep;
    }
    return bands;
}

void KTLinkStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // The ground the text stands on: the label's own, or the window's where it paints none.
    QColor ground = KTGroundColour(palette(), KTGround::Window);
    if (!m_transparent) {
        if (m_gradient) {
            for (const Band& band : GradientBands(area, m_gradientStart, m_bkColor))
                painter.fillRect(band.rect, KTQColor(band.colour));
            // Measured against the gradient's middle.
            ground = KTQColor(RGB((GetRValue(m_gradientStart) + GetRValue(m_bkColor)) / 2,
                                  (GetGValue(m_gradientStart) + GetGValue(m_bkColor)) / 2,
                                  (GetBValue(m_gradientStart) + GetBValue(m_bkColor)) / 2));
        } else {
            ground = m_hasBkBrush ? KTQColor(m_bkBrushColor) : KTGroundColour(palette(), KTGround::Button);
            painter.fillRect(area, ground);
        }
    }
    // A chosen colour keeps its hue, made light or dark enough to read on the ground, and
    // without one the text is the palette's as it is now; flashing text hides in the ground's
    // own colour.
    const QColor chosen =
        m_textColorChosen ? KTQColor(m_textColor) : KTInkColour(palette(), KTGround::Window);
    // Only the hidden phase of flashing text skips the contrast adjustment, so the text can vanish
    // into the ground.
    const QColor ink =
        InFlashGap() ? KTQColor(CurrentTextColor()) : KTReadableInk(chosen, ground, KTTextContrast);
    painter.setFont(m_font);
    const CString text = CString::FromQString(this->text());
    const QString shown = this->text();
    // Rotated text is drawn with its baseline starting at the centre, with no alignment flags and
    // no 3D shadow, and the painter state is restored before returning.
    if (m_rotated) {
        painter.save();
        painter.translate(area.center());
        painter.rotate(-m_rotation);
        painter.setPen(ink);
        painter.drawText(0, 0, shown);
        painter.restore();
        return;
    }
    const int flags = TextFlags(m_style, text);
    painter.setPen(ink);
    painter.drawText(area, flags, shown);
    // The shadow is drawn after the text, so it lies on top of it: one pixel down and right when
    // raised, up and left otherwise. Its colour is not adjusted for contrast.
    if (m_3dText) {
        painter.setPen(KTQColor(m_3dColor));
        painter.drawText(area.translated(m_raised ? 1 : -1, m_raised ? 1 : -1), flags, shown);
    }
}

// QUrl::fromUserInput lets an address without a scheme still open; a mail target already carries
// "mailto:". The event is passed on to QLabel either way.
void KTLinkStatic::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_notifyOnly)
            emit linkClicked(m_controlId, NM_LINKSTATIC_CLICK);
        else if (const CString target = ClickTarget(); !target.IsEmpty())
            QDesktopServices::openUrl(m_linkKind == LinkMail ? QUrl(target.ToQString())
                                                             : QUrl::fromUserInput(target.ToQString()));
    }
    QLabel::mousePressEvent(event);
}
