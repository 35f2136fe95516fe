/*
 * Draws a push button entirely by itself: a picture, an optional second picture shown while the
 * button is neither hovered nor pressed, and a caption, laid out in one of three alignments. Six
 * colour slots hold a background and an ink for each of three states: out, in (hovered or pressed)
 * and focused. A click plays a sound, then toggles the check, runs the drop-down menu or opens the
 * stored address. The hover, check and menu-open flags drive both the choice of picture and the
 * painting, and hover only ever lights up on flat buttons.
 */
#include "ui/KTIconButton.h"

#include "platform/KTSoundPlayer.h"
#include "ui/KTInk.h"
#include "ui/KTResources.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// Applies `change` to every pixel that is not transparent.
template <typename Change> QImage MapPixels(const QImage& source, Change change)
{
    // Converting to ARGB32 lets each scan line be read as QRgb words; the source is left untouched
    // and fully transparent pixels keep their value.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] = change(line[x]);
    }
    return image;
}

int GreyLevel(QRgb pixel)
{
    // Weighted luma; for example, pure red (255, 0, 0) gives 0.299 × 255 = 76.245, which is
    // truncated to 76.
    return static_cast<int>(0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel));
}

} // namespace

KTIconButton::KTIconButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    const COLORREF face = KTColorRef(palette().color(QPalette::Button));
    const COLORREF ink = KTColorRef(palette().color(QPalette::ButtonText));
    // Face and ink alternate across the six slots, so every state starts out in the palette's
    // plain button colours.
    m_colors = {face, ink, face, ink, face, ink};
    setFlat(true);
    setMouseTracking(true);
    connect(this, &QPushButton::clicked, this, &KTIconButton::OnClicked);
}

KTIconButton::~KTIconButton() = default;

void KTIconButton::SetImages(const QImage& image, int second)
{
    m_image = image;
    // The second picture is derived from the first or cleared; a null second picture makes
    // CurrentImage always return the first.
    if (second == SecondGreyScale)
        m_second = GreyScale(image);
    else if (second == SecondDarker)
        m_second = Darker(image);
    else
        m_second = QImage();
    update();
}

void KTIconButton::SetImages(const QImage& image, const QImage& second)
{
    m_image = image;
    m_second = second;
    update();
}

int KTIconButton::OffsetColor(int slot, int shade, bool repaint)
{
    // Returns InvalidIndex or BadParam without changing anything, and Ok after a change.
    if (slot < 0 || slot >= MaxColors)
        return InvalidIndex;
    if (shade < -255 || shade > 255)
        return BadParam;
    const COLORREF colour = m_colors[static_cast<std::size_t>(slot)];
    const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    // One amount for all three channels, cut so that none leaves 0..255.
    int amount = shade;
    if (shade > 0)
        amount = std::min({shade, 255 - red, 255 - green, 255 - blue});
    else if (shade < 0)
        amount = std::max({shade, -red, -green, -blue});
    m_colors[static_cast<std::size_t>(slot)] = RGB(red + amount, green + amount, blue + amount);
    if (repaint)
        update();
    return Ok;
}

COLORREF KTIconButton::GetColor(int slot) const
{
    // A slot out of range reads as 0 (black) rather than failing.
    return slot >= 0 && slot < MaxColors ? m_colors[static_cast<std::size_t>(slot)] : 0;
}

void KTIconButton::SetColor(int slot, COLORREF colour)
{
    if (slot >= 0 && slot < MaxColors)
        m_colors[static_cast<std::size_t>(slot)] = colour;
    // Repaints even when the slot was refused.
    update();
}

void KTIconButton::SetFlat(bool flat)
{
    m_flat = flat;
    setFlat(flat);
    update();
}

void KTIconButton::SetCheck(int check)
{
    // Only a check-box button takes the value; both 1 and 2 count as checked.
    if (m_checkBox)
        m_checked = check == 1 || check == 2;
    update();
}

void KTIconButton::SetURL(const CString& address)
{
    // At most 259 characters are kept.
    m_url = address.Left(259);
}

void KTIconButton::SetTooltipText(const CString& text)
{
    setToolTip(text.ToQString());
}

QImage KTIconButton::GreyScale(const QImage& image)
{
    return MapPixels(image, [](QRgb pixel) {
        const int grey = GreyLevel(pixel);
        return qRgba(grey, grey, grey, qAlpha(pixel));
    });
}

QImage KTIconButton::Embossed(const QImage& image, const QColor& highlight, const QColor& shadow)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int width = source.width(), height = source.height();
    // The platform's disabled look turns the picture into black and white first: light parts
    // vanish and only the dark ones are embossed.
    std::vector<char> shape(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool anyDark = false;
    // The first pass takes opaque dark pixels only; if there are none, the second pass rewrites
    // the whole shape with every pixel whose alpha is at least 128, so a wholly light picture
    // still shows.
    for (bool darkOnly : {true, false}) {
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool ink = qAlpha(line[x]) >= 128 && (!darkOnly || GreyLevel(line[x]) < 128);
                shape[static_cast<std::size_t>(y * width + x)] = ink;
                anyDark = anyDark || ink;
            }
        }
        if (anyDark)
            break;
    }
    // The result is one pixel larger each way so that the highlight copy, shifted by (1, 1), fits.
    // The shadow is drawn afterwards at (0, 0) and covers it, leaving the highlight only along the
    // lower and right edges.
    QImage embossed(width + 1, height + 1, QImage::Format_ARGB32);
    embossed.setDevicePixelRatio(image.devicePixelRatio());
    embossed.fill(Qt::transparent);
    for (const auto& [offset, colour] : {std::pair{1, highlight.rgba()}, std::pair{0, shadow.rgba()}})
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shape[static_cast<std::size_t>(y * width + x)])
                    embossed.setPixel(x + offset, y + offset, colour);
    return embossed;
}

void KTIconButton::SetSound(SoundSlot slot, const QUrl& sound)
{
    // A slot out of range is ignored.
    if (slot < 0 || slot >= SoundCount)
        return;
    m_sounds[static_cast<std::size_t>(slot)] = sound;
}

QUrl KTIconButton::GetSound(SoundSlot slot) const
{
    return slot >= 0 && slot < SoundCount ? m_sounds[static_cast<std::size_t>(slot)] : QUrl();
}

QUrl KTIconButton::StandardSound(SoundSlot slot)
{
    // Every slot other than HoverSound gets the click sound.
    return KTResources::SoundUrl(slot == HoverSound ? QStringLiteral("hover") : QStringLiteral("click"));
}

bool KTIconButton::CanPlaySounds()
{
    return KTSoundPlayer::CanPlay();
}

void KTIconButton::PlaySound(SoundSlot slot)
{
    const auto index = static_cast<std::size_t>(slot);
    // An empty address plays nothing and emits no soundStarted.
    if (m_sounds[index].isEmpty())
        return;
    emit soundStarted(slot);
    KTSoundPlayer::Play(m_sounds[index]);
}

QImage KTIconButton::Darker(const QImage& image)
{
    return MapPixels(image, [](QRgb pixel) {
        return qRgba(static_cast<int>(qRed(pixel) * 0.75), static_cast<int>(qGreen(pixel) * 0.75),
                     static_cast<int>(qBlue(pixel) * 0.75), qAlpha(pixel));
    });
}

QImage KTIconButton::CurrentImage() const
{
    // Counts as pressed in the same way as paintEvent does, so hovering or pressing always shows
    // the first picture.
    const bool pressed = m_checkBox ? (isDown() || m_checked) : (isDown() || m_menuOpen);
    if (m_hover || pressed || m_second.isNull())
        return m_image;
    return m_second;
}

void KTIconButton::OnClicked()
{
    // The sound plays before the toggle, menu or address takes effect.
    setFocus();
    PlaySound(ClickSound);
    if (m_checkBox) {
        m_checked = !m_checked;
        update();
        return;
    }
    if (m_menu) {
        m_menuOpen = true;
        update();
        // exec blocks until the menu closes; m_menuOpen keeps the button painted as pressed in the
        // meantime. chosen is null when the menu is dismissed, and then no command is emitted.
        QAction* chosen = m_menu->exec(mapToGlobal(rect().bottomLeft()));
        m_menuOpen = false;
        update();
        if (chosen)
            emit menuCommand(chosen);
        return;
    }
    if (!m_url.IsEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(m_url.ToQString()));
}

void KTIconButton::enterEvent(QEnterEvent* event)
{
    // A drag that started elsewhere does not light the button up.
    const bool dragging = QGuiApplication::mouseButtons() & Qt::LeftButton;
    // Only flat buttons light up. Because hover is set once per entry, the hover sound plays once
    // each time the pointer comes in.
    if (m_flat && !m_hover && isEnabled() && !dragging) {
        m_hover = true;
        update();
        PlaySound(HoverSound);
    }
    QPushButton::enterEvent(event);
}

void KTIconButton::StopHovering()
{
    if (m_hover) {
        m_hover = false;
        update();
    }
}

void KTIconButton::leaveEvent(QEvent* event)
{
    StopHovering();
    QPushButton::leaveEvent(event);
}

void KTIconButton::focusOutEvent(QFocusEvent* event)
{
    // On a flat button, losing focus also ends the hover, just as leaving does.
    if (m_flat)
        StopHovering();
    QPushButton::focusOutEvent(event);
}

bool KTIconButton::event(QEvent* event)
{
    // Deactivating the window likewise clears the hover, since a leave event may never come.
    if (event->type() == QEvent::WindowDeactivate && m_flat)
        StopHovering();
    return QPushButton::event(event);
}

void KTIconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // A button that becomes disabled passes its focus on and drops its hover, so it does not
        // come back lit when it is enabled again.
        if (hasFocus() && parentWidget())
            focusNextChild();
        m_hover = false;
    }
    QPushButton::changeEvent(event);
}

QSize KTIconButton::sizeHint() const
{
    QSize image = m_image.deviceIndependentSize().toSize();
    image = image.expandedTo(m_second.deviceIndependentSize().toSize());
    const QSize caption = text().isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, text());
    QSize content;
    // With the image above, the heights stack and the widths take the larger of the two; otherwise
    // the widths add and the heights take the larger.
    if (m_align == AlignImageAbove)
        content = QSize(std::max(image.width(), caption.width()), image.height() + caption.height());
    else
        content = QSize(image.width() + caption.width(), std::max(image.height(), caption.height()));
    // The paint's edge of 3 pixels a side and its pressed shift of one, and a little air.
    constexpr int kEdge = 3 + 1 + 4;
    // For example, a 32×32 picture with no caption asks for at least 48×48.
    return QPushButton::sizeHint().expandedTo(content + QSize(2 * kEdge, 2 * kEdge));
}

void KTIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = m_checkBox ? (isDown() || m_checked) : (isDown() || m_menuOpen);
    const bool focused = hasFocus();
    int background = BkColorOut, ink = FgColorOut;
    // Hover or pressed takes the in colours ahead of focus; only a button that is neither uses the
    // out colours.
    if (m_hover || pressed) {
        background = BkColorIn;
        ink = FgColorIn;
    } else if (focused) {
        background = BkColorFocus;
        ink = FgColorFocus;
    }
    QRect area = rect();
    // The default button of a dialog (also the one that takes Enter while focused) is framed.
    if (!m_flat && (focused || isDefault())) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    painter.fillRect(area, KTQColor(m_colors[static_cast<std::size_t>(background)]));
    // A pressed flat button is drawn sunken (dark on top and left). A non-flat or hovered button
    // is drawn raised; a flat button at rest gets no edge.
    if (pressed && m_flat) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    } else if (!m_flat || m_hover) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    // The content shifts one pixel right and down while pressed, except on check-box buttons,
    // which show their state through colour alone.
    const int shift = pressed && !m_checkBox ? 1 : 0;
    area.adjust(3 + shift, 3 + shift, -3 + shift, -3 + shift);

    QRect textArea = area;
    const QImage image = CurrentImage();
    if (!image.isNull()) {
        const QColor highlight = palette().color(QPalette::Active, QPalette::Light);
        const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
        // When disabled, the picture is embossed if m_embossed is set, otherwise drawn in grey.
        const QImage shown = isEnabled()  ? image
                             : m_embossed ? Embossed(image, highlight, shadow)
                                          : GreyScale(image);
        // In points: a picture made for a screen of two pixels a point takes the room of half its pixels.
        QRect imageRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
        const bool hasText = !text().isEmpty();
        // Without a caption, the picture is centred. With a caption, it sits at the top, the right
        // or the left, and the caption takes the remaining space.
        if (m_align == AlignImageAbove) {
            imageRect.moveCenter(area.center());
            if (hasText) {
                imageRect.moveTop(area.top());
                textArea.setTop(imageRect.bottom() + 1);
            }
        } else {
            imageRect.moveCenter(area.center());
            if (hasText && m_align == AlignImageRight) {
                imageRect.moveRight(area.right());
                textArea.setRight(imageRect.left() - 1);
            } else if (hasText) {
                imageRect.moveLeft(area.left());
                textArea.setLeft(imageRect.right() + 1);
            }
        }
        // The embossed picture is one pixel larger but is placed at the same top-left corner.
        painter.drawImage(imageRect.topLeft(), shown);
    }
    if (!text().isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        if (isEnabled()) {
            painter.setPen(KTQColor(m_colors[static_cast<std::size_t>(ink)]));
            painter.drawText(textArea, flags, text());
        } else {
            painter.setPen(palette().color(QPalette::Active, QPalette::Light));
            // Disabled text is drawn twice, light offset by one pixel and then dark on top, for an
            // etched look.
            painter.drawText(textArea.translated(1, 1), flags, text());
            painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
            painter.drawText(textArea, flags, text());
        }
    }
    if (focused && !m_flat) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus rectangle sits three pixels inside the whole button, matching the painted
        // edge.
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
