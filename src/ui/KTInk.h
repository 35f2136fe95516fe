#pragma once
// The colours the custom-drawn pieces of the dialogs draw in, one rule for all of them: a piece
// takes the palette's pair for the ground it stands on (text on the window, text on a field it
// fills itself, button text on a button), and a colour that carries meaning (a red message, a
// user's blue heading) keeps its hue and is made light or dark enough to read on that ground.
// So a dark colour scheme, by palette or by style sheet, reads as well as the light one.

#include "platform/KTGdiTypes.h"

#include <QColor>

class QPalette;

/// A colour of the drawing layer as Qt paints it, and back (opaque).
inline QColor KTQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
inline COLORREF KTColorRef(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

/// Least contrast of text with its ground, and of lines, samples and arrows (the accessibility
/// guidelines' 4.5:1 and 3:1).
constexpr double KTTextContrast = 4.5;
constexpr double KTLineContrast = 3.0;

/// What a custom-drawn piece stands on.
enum class KTGround {
    Window, ///< drawn straight on the dialog (the typeset previews, the axes thumbnail)
    Base,   ///< on a field the piece fills itself (a picker's entry)
    Button, ///< on a button's face
    Chosen, ///< on the highlight of a chosen entry
};

/// The palette's colour of the ground, and the one it writes on it.
QColor KTGroundColour(const QPalette& palette, KTGround ground);
QColor KTInkColour(const QPalette& palette, KTGround ground);

/// Contrast ratio of two colours as the accessibility guidelines measure it: (L1 + 0.05) /
/// (L2 + 0.05) of their relative luminances, the lighter over the darker; 1 to 21.
double KTContrastRatio(const QColor& first, const QColor& second);

/// `ink` itself when it stands out from `ground` by `least`; else the colour of ink's hue and
/// saturation nearest to it in lightness that does: lighter on a dark ground, darker on a light
/// one (up to white or black, when even they fall short). Opaque.
QColor KTReadableInk(const QColor& ink, const QColor& ground, double least);
