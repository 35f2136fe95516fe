#pragma once
// Helpers shared by the tests of the dialogs: their modal runs answered in code, and the graphs
// and lists of the dialogs that list a graph's functions.

#include "graph/KTGraph3.h"
#include "ui/KTFunctionDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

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

} // namespace kttest
