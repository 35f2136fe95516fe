#pragma once
// The lines where a dialog says why what was typed cannot be used: plain text in a dark red that
// stays red on any colour scheme, made light or dark enough to read on the window it stands on.

#include <QLabel>

class KTMessageLabel : public QLabel
{
    Q_OBJECT

public:
    /// The message's red where the window is light.
    static constexpr QRgb Red = 0xB00000;

    explicit KTMessageLabel(QWidget* parent = nullptr);

    /// The colour the message is written in: its red made readable on the label's ground
    /// (KTReadableInk, 4.5:1).
    QColor Ink() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
