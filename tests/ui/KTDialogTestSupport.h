#pragma once
// Helpers shared by the tests of the dialogs: their modal runs answered in code, the graphs and
// lists of the dialogs that list a graph's functions, and the colour schemes they are looked at
// under.

#include "graph/KTGraph3.h"
#include "support/KTPictureChecks.h"
#include "ui/KTFunctionDlg.h"
#include "ui/KTInk.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace kttest {

/// Answers the modal runs of one dialog class with `hook` while it lives; the previous hook comes
/// back afterwards.
template <typename Dialog> class HookScope
{
public:
    explicit HookScope(typename Dialog::ModalHook hook) : m_previous(Dialog::SetModalHook(std::move(hook))) {}
    ~HookScope() { Dialog::SetModalHook(std::move(m_previous)); }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

private:
    typename Dialog::ModalHook m_previous;
};

/// Answers Function Properties with `answer` while it lives, counting its runs and noting the
/// function number and equation each opened on.
class PropertiesHook
{
public:
    explicit PropertiesHook(std::function<int(KTFunctionDlg&)> answer)
        : m_scope([this, answer = std::move(answer)](KTFunctionDlg& dialog) {
              ++m_calls;
              m_number = dialog.m_functionNumber;
              m_shownEquation = CString::FromQString(dialog.EquationEdit()->text());
              return answer(dialog);
          })
    {
    }
    int m_calls = 0;
    int m_number = 0;
    CString m_shownEquation;

private:
    HookScope<KTFunctionDlg> m_scope;
};

/// A new dialog, its members set by `prepare`, run modally with `answer` standing in for the user;
/// returned for reading, with what DoModal returned in `result` when given.
template <typename Dialog>
std::unique_ptr<Dialog> RunDialog(const std::function<void(Dialog&)>& prepare,
                                  const typename Dialog::ModalHook& answer, int* result = nullptr)
{
    auto dialog = std::make_unique<Dialog>();
    prepare(*dialog);
    const HookScope<Dialog> hook(answer);
    const int code = dialog->DoModal();
    if (result)
        *result = code;
    return dialog;
}

/// Clicks OK as the user does; the dialog's result, for a hook to return.
template <typename Dialog> int PressOk(Dialog& dialog)
{
    dialog.OkButton()->click();
    return dialog.result();
}

/// Types the text key by key over what the edit holds, as a user replaces a field.
inline void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

/// A graph whose user functions are the texts, interpreted.
inline void Interpret(KTGraph3& graph, std::initializer_list<std::pair<int, const char*>> texts)
{
    for (const auto& [slot, text] : texts)
        graph.Data().Function(slot).Data().m_equationText = text;
    graph.SetDirty();
    graph.ComputeDataExtents();
}

/// The texts a combo box lists, in order.
inline QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

/// The colour schemes the dialogs are looked at under: the platform's own light one, a dark
/// palette (as a dark desktop theme gives) and a style sheet of dark grounds and light text.
enum class Scheme { Light, DarkPalette, DarkStyleSheet };

inline const char* SchemeName(Scheme scheme)
{
    return scheme == Scheme::Light ? "light" : scheme == Scheme::DarkPalette ? "dark-palette" : "dark-sheet";
}

inline QPalette DarkPalette()
{
    QPalette palette(QColor(53, 53, 53), QColor(53, 53, 53));
    const std::pair<QPalette::ColorRole, QColor> colours[] = {
        {QPalette::WindowText, QColor(238, 238, 238)},      {QPalette::Base, QColor(35, 35, 35)},
        {QPalette::AlternateBase, QColor(45, 45, 45)},      {QPalette::Text, QColor(238, 238, 238)},
        {QPalette::ButtonText, QColor(238, 238, 238)},      {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, QColor(255, 255, 255)}, {QPalette::ToolTipBase, QColor(53, 53, 53)},
        {QPalette::ToolTipText, QColor(238, 238, 238)},     {QPalette::Link, QColor(90, 160, 240)},
    };
    for (const auto& [role, colour] : colours)
        palette.setColor(role, colour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    return palette;
}

/// Puts the scheme on the application while it lives; the light one comes back afterwards.
class SchemeScope
{
public:
    explicit SchemeScope(Scheme scheme) : m_palette(QApplication::palette())
    {
        if (scheme == Scheme::DarkPalette)
            QApplication::setPalette(DarkPalette());
        if (scheme == Scheme::DarkStyleSheet)
            qApp->setStyleSheet(QStringLiteral(
                "QWidget { background-color: #2b2b2b; color: #e6e6e6; }"
                "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QAbstractItemView { background-color: "
                "#1c1c1c; }"
                "QPushButton { background-color: #3a3a3a; border: 1px solid #5c5c5c; padding: 3px 10px; }"));
    }
    ~SchemeScope()
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
    }
    SchemeScope(const SchemeScope&) = delete;
    SchemeScope& operator=(const SchemeScope&) = delete;

private:
    QPalette m_palette;
};

/// How far the ink of an area of a picture stands out: the contrast of its pixel that differs
/// most from the area's ground (the colour most of its pixels have).
inline double InkContrast(const QImage& picture, const QRect& area)
{
    const QColor ground(CommonColour(picture, area));
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect clipped = area.intersected(image.rect());
    double most = 1.0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            most = std::max(most, KTContrastRatio(QColor(image.pixel(x, y)), ground));
    return most;
}

} // namespace kttest
