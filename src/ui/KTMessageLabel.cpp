#include "ui/KTMessageLabel.h"

#include "ui/KTInk.h"

#include <QPainter>
#include <QStyle>

KTMessageLabel::KTMessageLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QColor KTMessageLabel::Ink() const
{
    return KTReadableInk(QColor(Red), KTGroundColour(palette(), KTGround::Window), KTTextContrast);
}

void KTMessageLabel::paintEvent(QPaintEvent*)
{
    // As the label writes plain text, in the ink of the message in place of the palette's (or a
    // style sheet's) text colour.
    QPainter painter(this);
    drawFrame(&painter);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Ink());
    const int flags =
        QStyle::visualAlignment(layoutDirection(), alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&painter, contentsRect(), flags, colours, isEnabled(), text(),
                          QPalette::WindowText);
}
