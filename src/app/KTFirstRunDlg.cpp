/*
 * Shows the first-start welcome dialog, with two sign-up buttons, an update-check box and
 * explanatory text. The constructor only creates and lays out the widgets. OnInitDialog, run by
 * DoModal before the modal loop, applies fonts, colours, icons and sounds, and copies m_checkState
 * and m_checkEnabled into the check box. Fields a caller sets between construction and DoModal
 * therefore take effect. OnOK copies the box back into m_checkState, so the caller reads it after
 * DoModal returns.
 */
#include "app/KTFirstRunDlg.h"

#include "app/KTBrowserDlg.h"
#include "app/KTCallHomeManager.h"
#include "ui/KTDialog.h"
#include "ui/KTIconButton.h"
#include "ui/KTLinkStatic.h"
#include "ui/KTResources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Converts the ASCII literals of this file into QStrings.
QString Q(const char* text)
{
    return QString::fromLatin1(text);
}

QLabel* Paragraph(const char* text, QWidget* parent)
{
    // Word wrap lets the long paragraphs reflow to the dialog's width instead of widening it.
    auto* label = new QLabel(Q(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

KTFirstRunDlg::KTFirstRunDlg(const CString& productName, QWidget* parent)
    : QDialog(parent), m_productName(productName)
{
    setObjectName(Q("KTFirstRunDlg"));
    setWindowTitle(Q("Norwyn Software"));
    m_welcome = new KTLinkStatic(Q("Welcome to ..."), this, 1096);
    m_welcome->setObjectName(Q("Welcome"));
    m_newsletter = new KTIconButton(Q("Register for the Norwyn\n Email Newsletter"), this);
    m_newsletter->setObjectName(Q("Newsletter"));
    m_tutorials = new KTIconButton(Q("Register for Quick/Easy Email Tutorials"), this);
    m_tutorials->setObjectName(Q("Tutorials"));
    m_internet = new KTLinkStatic(Q("Internet Access Required"), this, 1091);
    m_check = new QCheckBox(this);
    m_check->setObjectName(Q("CheckForUpdates"));
    m_checkLabel = new KTLinkStatic(Q("Check for Updates"), this, 1095);
    m_later = new KTLinkStatic(Q("You can access these features through the Help menu at a later date"), this,
                               1097);
    // Only an OK button is offered. Escape goes through QDialog's reject, which skips OnOK and
    // leaves m_checkState as it was.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Q("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &KTFirstRunDlg::OnOK);
    connect(m_newsletter, &QPushButton::clicked, this, &KTFirstRunDlg::OnNewsletter);
    connect(m_tutorials, &QPushButton::clicked, this, &KTFirstRunDlg::OnTutorials);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_welcome);
    layout->addWidget(
        Paragraph("Learning how to use new software and keeping up-to-date with changes and new "
                  "versions are probably the hardest part of starting with new software "
                  "programs.  Norwyn provides two great sources of information that can make "
                  "things easier.",
                  this));
    layout->addWidget(Paragraph("Our email tutorials are simply the BEST way for busy teachers to learn new "
                                "software and our newsletter is a great source of information that will NOT "
                                "overwhelm your inbox.  You can register for both here.",
                                this));
    // The two buttons sit side by side, with the internet notice spanning both columns below them.
    auto* signUp = new QGridLayout;
    signUp->addWidget(m_newsletter, 0, 0);
    signUp->addWidget(m_tutorials, 0, 1);
    signUp->addWidget(m_internet, 1, 0, 1, 2);
    layout->addLayout(signUp);
    layout->addWidget(
        Paragraph("This product can also automatically check for new versions.  These checks are "
                  "INFREQUENT (about once per week) and NO identifying information is sent to "
                  "Norwyn.",
                  this));
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(m_check);
    // A stretch of 1 gives the label all the width the check box does not need.
    checkRow->addWidget(m_checkLabel, 1);
    layout->addLayout(checkRow);
    layout->addWidget(m_later);
    layout->addWidget(buttons);
    // Tabbing goes from OK to the newsletter, then to the tutorials, then to the check box.
    setTabOrder(buttons->button(QDialogButtonBox::Ok), m_newsletter);
    setTabOrder(m_newsletter, m_tutorials);
    setTabOrder(m_tutorials, m_check);
}

KTFirstRunDlg::~KTFirstRunDlg() = default;

CString KTFirstRunDlg::NewsletterPage()
{
    // Each page address is the call-home site prefix followed by a fixed page name.
    return CString(KTCallHomeManager::WebSite) + "newslettermini.php";
}

CString KTFirstRunDlg::TutorialsPage()
{
    return CString(KTCallHomeManager::WebSite) + "emailtutesmini.php";
}

bool KTFirstRunDlg::OnInitDialog()
{
    // Both icons are rendered at 32 by 32 pixels before they are handed to the buttons.
    m_newsletter->SetImages(KTResources::Icon(Q("newsletter")).pixmap(32, 32).toImage());
    m_tutorials->SetImages(KTResources::Icon(Q("tutorials")).pixmap(32, 32).toImage());
    m_newsletter->OffsetColor(KTIconButton::BkColorIn, 30);
    m_tutorials->OffsetColor(KTIconButton::BkColorIn, 30);
    m_newsletter->SetStandardSounds();
    m_tutorials->SetStandardSounds();
    m_checkLabel->SetFontSize(14).SetTextColor(RGB(255, 0, 0));
    m_internet->SetFontSize(14).SetTextColor(RGB(255, 0, 0));
    {
        // Blocking signals keeps the initial state from reaching any toggled handler as if the
        // user had clicked.
        const QSignalBlocker blocker(m_check);
        m_check->setChecked(m_checkState);
    }
    // A caller can clear m_checkEnabled to show the current choice without letting it change.
    m_check->setEnabled(m_checkEnabled);
    m_welcome->SetFontSize(16).SetFontBold(true).SetTextColor(RGB(0, 0, 255));
    // Replaces the constructor's placeholder text with the real product name.
    m_welcome->SetText(CString("Welcome to ") + m_productName);
    m_later->SetFontSize(9).SetFontBold(true).SetTextColor(RGB(0, 0, 255));
    return true;
}

int KTFirstRunDlg::DoModal()
{
    // OnInitDialog must run before the modal loop; running the dialog any other way would show it
    // unstyled, with the box unset.
    OnInitDialog();
    return ModalHook::Run(*this);
}

void KTFirstRunDlg::OnNewsletter()
{
    // A local, modal browser that blocks until closed, so this dialog stays open under it.
    KTBrowserDlg browser(NewsletterPage(), this);
    browser.DoModal();
}

void KTFirstRunDlg::OnTutorials()
{
    KTBrowserDlg browser(TutorialsPage(), this);
    browser.DoModal();
}

void KTFirstRunDlg::OnOK()
{
    // Read before done(), so the box's state is stored even though the dialog then closes.
    m_checkState = m_check->isChecked();
    QDialog::done(Accepted);
}

void KTFirstRunDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base handling, once the dialog has been shown.
    KTKeepOnScreen(*this);
}
