/*
 * Shows a colour swatch and a drop arrow on a push button, and opens a CColorPopup below it when
 * clicked. The popup reports back through OnPopupSelChange, OnPopupOk and OnPopupCancel, which
 * update m_color and pass the result on as the colorPick signals. While the palette is open,
 * m_popupOpen keeps the button drawn pressed and focused. COLORPICK_AUTOMATIC stands for the
 * default colour and is painted as m_defaultColor. DDX_ColorButton copies the colour between a
 * button and a variable, in either direction.
 */
#include "ui/CColorButton.h"

#include "ui/KTInk.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace {

constexpr int kEdge = 2;

} // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent)
{
    // The workspace colour: what shows behind document windows.
    m_defaultColor = KTColorRef(QApplication::palette().color(QPalette::Dark));
    // A click is the only shown way the palette opens.
    connect(this, &QPushButton::clicked, this, &CColorButton::OpenPopup);
}

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF colour)
{
    m_color = colour;
    update();
}

void CColorButton::SetDefaultColor(COLORREF colour)
{
    m_defaultColor = colour;
    update();
}

COLORREF CColorButton::GetShownColor() const
{
    // A button set to COLORPICK_AUTOMATIC paints whatever m_defaultColor holds, the workspace
    // colour unless SetDefaultColor changed it.
    return m_color == COLORPICK_AUTOMATIC ? m_defaultColor : m_color;
}

void CColorButton::OpenPopup()
{
    // While m_popup is set, a second click opens nothing.
    if (m_popup)
        return;
    m_popupOpen = true;
    update();
    // Opens at the button's bottom-left corner in screen coordinates. The current colour is passed
    // as the initial one, so the popup can hand it back on a cancel.
    m_popup = new CColorPopup(mapToGlobal(QPoint(0, height())), m_color, this, m_defaultText, m_customText);
    emit colorPickDropDown(m_color);
}

void CColorButton::OnPopupSelChange(COLORREF colour)
{
    // With tracking on, the button previews each colour the pointer passes over. The signal is
    // sent either way.
    if (m_trackSelection)
        SetColor(colour);
    emit colorPickSelChange(colour);
}

void CColorButton::OnPopupOk(COLORREF colour)
{
    const COLORREF old = m_color;
    m_popupOpen = false;
    SetColor(colour);
    emit colorPickCloseUp(colour);
    emit colorPickOk(colour);
    // With tracking on, m_color may already equal the colour from hovering, so the change is not
    // reported a second time.
    if (colour != old)
        emit colorPickSelChange(colour);
}

void CColorButton::OnPopupCancel(COLORREF initial)
{
    m_popupOpen = false;
    SetColor(initial);
    emit colorPickCloseUp(initial);
    emit colorPickCancel(initial);
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = m_popupOpen || isDown();
    const bool focused = m_popupOpen || hasFocus();

    QStyleOptionButton frame;
    initStyleOption(&frame);
    frame.text.clear();
    frame.icon = QIcon();
    // Clears the style's raised and focus flags so the panel is drawn sunken only when pressed;
    // focus gets its own rectangle below.
    frame.state &= ~(QStyle::State_Raised | QStyle::State_HasFocus);
    frame.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &painter, this);

    QRect content = rect();
    if (pressed)
        content.translate(1, 1);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = content.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    content.adjust(kEdge, kEdge, -kEdge, -kEdge);

    // The drop arrow: a filled downward triangle half an edge in from the right.
    const int arrowWidth = 4;
    const int arrowHeight = 2;
    // The arrow is 4 pixels wide and ends 1 pixel (kEdge / 2) in from the content's right edge, so
    // arrowLeft is content.right() - 5.
    const int arrowLeft = content.right() - kEdge / 2 - arrowWidth;
    const int arrowTop = content.center().y() - arrowHeight / 2;
    const QPoint arrow[3] = {QPoint(arrowLeft, arrowTop), QPoint(arrowLeft + arrowWidth, arrowTop),
                             QPoint(arrowLeft + arrowWidth / 2, arrowTop + arrowHeight)};
    // The palette's button text, dimmed on a disabled button.
    const QColor ink = KTInkColour(palette(), KTGround::Button);
    painter.setPen(ink);
    painter.setBrush(ink);
    painter.drawPolygon(arrow, 3);

    // An etched line between the swatch and the arrow.
    const int separator = arrowLeft - kEdge - 2;
    qDrawShadeLine(&painter, separator, content.top() + 1, separator, content.bottom() - 1, palette(), true,
                   1, 0);
    // The swatch area ends 2 * kEdge + 1 = 5 pixels left of the etched line.
    content.setRight(separator - 2 * kEdge - 1);
    // A disabled button, or one too narrow to leave swatch room, shows the frame and arrow only.
    if (!isEnabled() || content.width() <= 0)
        return;

    const QRect swatch = content.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    painter.fillRect(swatch, KTQColor(GetShownColor()));
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the outline inside the filled swatch, since QPainter draws a
    // rectangle one pixel wider and taller than its size.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void DDX_ColorButton(bool saveAndValidate, CColorButton& button, COLORREF& value)
{
    // saveAndValidate reads the button into value; otherwise value is pushed into the button.
    if (saveAndValidate)
        value = button.GetColor();
    else
        button.SetColor(value);
}
