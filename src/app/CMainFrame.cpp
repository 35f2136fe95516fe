/*
 * Main window of a multiple-document interface. Every command is built once as a QAction keyed by
 * its command id, and the same objects are hung on the menus and the toolbar, so one enable or
 * check shows in every place. Each document lives in a CChildFrame sub-window of the central
 * QMdiArea. Activation and the documents' modified and title signals drive UpdateActions, the
 * Window list and the title's modified marker. Files open through OpenDocumentFile, which reuses
 * an open file and keeps the application's recent list in step; the frame also places itself on
 * request and keeps that placement once the window system adds decorations.
 */
#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/KTCommandIds.h"
#include "app/KTFileDialog.h"
#include "app/KTG300App.h"
#include "app/KTG300Doc.h"
#include "app/KTG300View.h"
#include "app/KTKeyboardIndicators.h"
#include "ui/KTResources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The desktop's own picture of a standard command where its icon theme has one, else ours.
QIcon StandardIcon(const char* theme, const char* ours)
{
    return KTResources::ThemeIcon(QString::fromLatin1(theme), QString::fromLatin1(ours));
}

/// How long the window system may take to answer a placement of the main window, ms.
constexpr qint64 kPlacementAnswerMs = 500;

QIcon OwnIcon(const char* name)
{
    return KTResources::Icon(QString::fromLatin1(name));
}

} // namespace

// Order matters: the actions must exist before the view and the application connect to them and
// before the menus and toolbar look them up by id, and UpdateActions, UpdateWindowList and
// UpdateRecentFileActions read menu members that only createMenus sets.
CMainFrame::CMainFrame(KTG300App* app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("KT Graph 3"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // Two slots on one signal: both the enabled commands and the marker depend on which document
    // is active.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateActions);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateModifiedMarker);

    createActions();
    KTG300View::ConnectCommands(*this);
    // m_app may be null; every use of it in this frame is guarded, so the window then works
    // without recent files, default options or a shared printer.
    if (m_app)
        m_app->ConnectCommands(*this);
    createMenus();
    createToolBars();
    createStatusBar();
    UpdateActions();
    if (m_app)
        connect(m_app, &KTG300App::recentFilesChanged, this, &CMainFrame::UpdateRecentFileActions);
    // Called once here because recentFilesChanged only reports later changes; this fills the File
    // menu from the list as it stands now.
    UpdateRecentFileActions();
    resize(800, 600);
}

// Without this loop the sub-windows would be deleted by QObject's destructor, which runs only
// after CMainFrame's own members have been destroyed.
CMainFrame::~CMainFrame()
{
    // Documents go before the frame's own members.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        delete window;
}

// The id is also stored in the action's data so a handler can tell which command fired; a second
// call with the same id replaces the map entry, while the earlier action lives on as a child of
// the frame.
QAction* CMainFrame::AddAction(int id, const QString& text, const QString& statusTip)
{
    auto* action = new QAction(text, this);
    action->setStatusTip(statusTip);
    action->setData(id);
    m_actions[id] = action;
    return action;
}

// Null for an id never added; createMenus and UpdateActions use the result unchecked, so every id
// they list must have been added in createActions first.
QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Ids that get no handler here can still be reached through Action by KTG300View::ConnectCommands
// and the application's ConnectCommands, which the constructor calls right after this.
void CMainFrame::createActions()
{
    using namespace KTCommand;
    QAction* a = AddAction(FileNew, QStringLiteral("&New"), QStringLiteral("Create a new graph"));
    a->setShortcut(QKeySequence::New);
    a->setIcon(StandardIcon("document-new", "file-new"));
    connect(a, &QAction::triggered, this, [this] { OnFileNew(); });

    a = AddAction(FileOpen, QStringLiteral("&Open..."), QStringLiteral("Open an existing graph"));
    a->setShortcut(QKeySequence::Open);
    a->setIcon(StandardIcon("document-open", "file-open"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFileOpen);

    a = AddAction(FileClose, QStringLiteral("&Close"), QStringLiteral("Close the active graph"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFileClose);

    a = AddAction(FileSave, QStringLiteral("&Save"), QStringLiteral("Save the active graph"));
    a->setShortcut(QKeySequence::Save);
    a->setIcon(StandardIcon("document-save", "file-save"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFileSave);

    a = AddAction(FileSaveAs, QStringLiteral("Save &As..."),
                  QStringLiteral("Save the active graph under a new name"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFileSaveAs);

    a = AddAction(FilePrint, QStringLiteral("&Print..."), QStringLiteral("Print the active graph"));
    a->setShortcut(QKeySequence::Print);
    a->setIcon(StandardIcon("document-print", "file-print"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFilePrint);

    a = AddAction(FilePrintPreview, QStringLiteral("Print Pre&view"),
                  QStringLiteral("Show the page as it will print"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFilePrintPreview);

    a = AddAction(FilePrintSetup, QStringLiteral("P&rint Setup..."),
                  QStringLiteral("Choose the printer and the page"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnFilePrintSetup);

    a = AddAction(AppExit, QStringLiteral("E&xit"), QStringLiteral("Quit the program"));
    a->setShortcut(QKeySequence::Quit);
    connect(a, &QAction::triggered, this, &CMainFrame::OnAppExit);

    // The two close commands of an embedded start; no container reaches the program here.
    a = AddAction(CloseAllUpdate, QStringLiteral("Close and Update"),
                  QStringLiteral("Close and update the container"));
    a->setIcon(OwnIcon("close-update"));
    a = AddAction(CloseAll, QStringLiteral("Close"), QStringLiteral("Close without updating the container"));
    a->setIcon(OwnIcon("close"));

    a = AddAction(CopyToClipboard, QStringLiteral("Copy to &Clipboard"),
                  QStringLiteral("Copy the graph as a picture"));
    connect(a, &QAction::triggered, this, &CMainFrame::OnCopyToClipboard);

    // The commands of the view, the dialogs and the start-up services come with their parts.
    a = AddAction(EditFunctions, QStringLiteral("&Functions"), QStringLiteral("Edit the functions"));
    a->setIcon(OwnIcon("edit-functions"));
    // Each of these acts on the view of whichever document is active at the moment of the trigger;
    // with none active, nothing happens.
    connect(a, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild())
            child->View().OnEditFunctions();
    });
    a = AddAction(EditProperties, QStringLiteral("&Edit Properties ..."),
                  QStringLiteral("Edit a function's properties"));
    connect(a, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild())
            child->View().OnEditProperties();
    });
    a = AddAction(Integral, QStringLiteral("Integral..."), QStringLiteral("Calculate an integral"));
    connect(a, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild())
            child->View().OnIntegral();
    });
    a = AddAction(TangentLine, QStringLiteral("Tangent Line..."), QStringLiteral("Draw a tangent line"));
    connect(a, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild())
            child->View().OnTangentLine();
    });
    AddAction(Preferences, QStringLiteral("Preferences..."),
              QStringLiteral("Change the graph's preferences"));
    AddAction(Messages, QStringLiteral("Messages..."), QStringLiteral("Change the graph's messages"));
    // The mode actions use their name as the status tip too, and are checkable; the Mode menu and
    // the toolbar share them.
    const struct
    {
        int id;
        const char* text;
        const char* icon;
    } modes[] = {{SelectMode, "Select Mode", "mode-select"},
                 {IntegralMode, "Integral Mode", "mode-integral"},
                 {DerivativeMode, "Derivative Mode", "mode-tangent"},
                 {AnnotationMode, "Annotation Mode", "mode-annotation"},
                 {ZoomMode, "Zoom Mode", "mode-zoom"}};
    for (const auto& mode : modes) {
        a = AddAction(mode.id, QString::fromLatin1(mode.text), QString::fromLatin1(mode.text));
        a->setCheckable(true);
        a->setIcon(OwnIcon(mode.icon));
    }
    AddAction(ToolsWriteDefaultConfig, QStringLiteral("Write Default Configuration File"), QString());
    AddAction(ToolsResetAllOptions, QStringLiteral("Reset All Options"), QString());
    AddAction(HelpReadHelpFile, QStringLiteral("Read &Help File"), QString());
    AddAction(HelpReadManual, QStringLiteral("Read &Manual (PDF)"), QString());
    AddAction(HelpReadQuickref, QStringLiteral("Read &Quickref Card"), QString());
    AddAction(HelpNewsletter, QStringLiteral("Register for Norwyn Newsletter..."), QString());
    AddAction(HelpEmailTutorials, QStringLiteral("Register for Email Tutorials..."), QString());
    // Checkable, so the Help menu shows it with an on or off state.
    AddAction(HelpCheckForUpdates, QStringLiteral("Check for Updates"), QString())->setCheckable(true);
    AddAction(AppAbout, QStringLiteral("&About KT Graph 3..."), QString());
    AddAction(HelpAboutMaker, QStringLiteral("About &Norwyn ..."), QString());

    // Cascade uses this frame's own arrangement, while Tile is the document area's built-in
    // tiling.
    a = AddAction(WindowCascade, QStringLiteral("&Cascade"),
                  QStringLiteral("Arrange the windows overlapped"));
    connect(a, &QAction::triggered, this, &CMainFrame::CascadeWindows);
    a = AddAction(WindowTile, QStringLiteral("&Tile"), QStringLiteral("Arrange the windows side by side"));
    connect(a, &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);
    // The menu shows the first key of each; Ctrl+F6 is what multiple-document programs name,
    // the desktop's own keys (Ctrl+Shift+Tab arrives as "Backtab") work as well.
    const auto windowKeys = [](QKeySequence::StandardKey standard, const QKeySequence& shown) {
        // The shown key comes first, followed by the platform's bindings for the standard key with
        // any duplicate of it skipped; on a platform whose NextChild bindings are Ctrl+Tab and
        // Ctrl+F6, the list becomes Ctrl+F6, Ctrl+Tab.
        QList<QKeySequence> keys{shown};
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            if (key != shown)
                keys.append(key);
        return keys;
    };
    a = AddAction(WindowNext, QStringLiteral("Ne&xt"), QStringLiteral("Activate the next window"));
    a->setShortcuts(windowKeys(QKeySequence::NextChild, QKeySequence(Qt::CTRL | Qt::Key_F6)));
    connect(a, &QAction::triggered, m_mdiArea, &QMdiArea::activateNextSubWindow);
    a = AddAction(WindowPrevious, QStringLiteral("Pre&vious"),
                  QStringLiteral("Activate the previous window"));
    a->setShortcuts(windowKeys(QKeySequence::PreviousChild, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)));
    connect(a, &QAction::triggered, m_mdiArea, &QMdiArea::activatePreviousSubWindow);

    // Hidden placeholders: UpdateRecentFileActions fills and shows as many as there are recent
    // files, and OnOpenRecentFile reads the path from the triggering action's data.
    for (auto& recent : m_recentActions) {
        recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this, &CMainFrame::OnOpenRecentFile);
    }
}

void CMainFrame::createMenus()
{
    using namespace KTCommand;
    // The menus take the shared actions from the map, so a state set on an action appears in the
    // menu and on the toolbar alike.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    for (int id : {FileNew, FileOpen, FileClose, FileSave, FileSaveAs})
        file->addAction(Action(id));
    file->addSeparator();
    for (int id : {FilePrint, FilePrintPreview, FilePrintSetup})
        file->addAction(Action(id));
    // Kept so that UpdateRecentFileActions can hide it when there are no recent files, leaving no
    // empty section between two separators.
    m_recentSeparator = file->addSeparator();
    for (QAction* recent : m_recentActions)
        file->addAction(recent);
    file->addSeparator();
    file->addAction(Action(AppExit));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Whether a function can carry an integral or a tangent changes with every edit.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        CChildFrame* child = ActiveChild();
        KTG300View::UpdateToolCommandUI(*this, child ? &child->View() : nullptr);
    });
    edit->addAction(Action(CopyToClipboard));
    edit->addSeparator();
    for (int id : {EditFunctions, EditProperties, Integral, TangentLine})
        edit->addAction(Action(id));
    edit->addSeparator();
    for (int id : {Preferences, Messages})
        edit->addAction(Action(id));

    QMenu* mode = menuBar()->addMenu(QStringLiteral("&Mode"));
    for (int id : {SelectMode, IntegralMode, DerivativeMode, AnnotationMode, ZoomMode})
        mode->addAction(Action(id));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(Action(ToolsWriteDefaultConfig));
    tools->addAction(Action(ToolsResetAllOptions));

    // Kept in a member because UpdateActions hides the whole menu while no document is active.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    for (int id : {WindowCascade, WindowTile, WindowNext, WindowPrevious})
        m_windowMenu->addAction(Action(id));
    // UpdateWindowList hides this separator when no child window is open.
    m_windowListSeparator = m_windowMenu->addSeparator();
    for (std::size_t i = 0; i < m_windowListActions.size(); ++i) {
        QAction* entry = m_windowMenu->addAction(QString());
        entry->setCheckable(true);
        entry->setVisible(false);
        // Slot i activates the i-th child in the current order at the moment of the click, not the
        // window that was i-th when the menu was built; a slot whose child has gone does nothing.
        connect(entry, &QAction::triggered, this, [this, i] {
            const QList<CChildFrame*> children = Children();
            if (static_cast<qsizetype>(i) < children.size())
                m_mdiArea->setActiveSubWindow(children.at(static_cast<qsizetype>(i)));
            // Refreshes the ticks at once, since otherwise the entries are rebuilt only when the
            // menu is about to show.
            UpdateWindowList();
        });
        m_windowListActions[i] = entry;
    }
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowList);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    for (int id : {HelpReadHelpFile, HelpReadManual, HelpReadQuickref})
        help->addAction(Action(id));
    help->addSeparator();
    for (int id : {HelpNewsletter, HelpEmailTutorials, HelpCheckForUpdates})
        help->addAction(Action(id));
    help->addSeparator();
    help->addAction(Action(AppAbout));
    help->addAction(Action(HelpAboutMaker));

    // A menu closed by a choice leaves the chosen item's description behind; it goes once the
    // menu's own last words have arrived.
    for (QMenu* menu : {file, edit, mode, tools, m_windowMenu, help})
        connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, this, &CMainFrame::ShowIdleText); });
}

void CMainFrame::createToolBars()
{
    using namespace KTCommand;
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    // The object name is what QMainWindow::saveState and restoreState use to recognise the
    // toolbar.
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    m_toolBar->setIconSize(QSize(16, 15));
    for (int id : {FileNew, FileOpen, FileSave, FilePrint})
        m_toolBar->addAction(Action(id));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(CloseAllUpdate));
    m_toolBar->addAction(Action(CloseAll));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(EditFunctions));
    m_toolBar->addSeparator();
    for (int id : {SelectMode, IntegralMode, DerivativeMode, AnnotationMode, ZoomMode})
        m_toolBar->addAction(Action(id));
}

void CMainFrame::createStatusBar()
{
    // A command's description goes when the pointer leaves it, and a menu's when the menu
    // closes; the pane then says "Ready" again rather than standing blank or stale.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // QStatusBar reports an empty message when a temporary tip is cleared; putting the idle
        // text back means the bar never rests blank, and because that text is not empty, this does
        // not call itself again.
        if (message.isEmpty())
            ShowIdleText();
    });
    ShowIdleText();
    // The panes keep their width whether the lock is on (its name shown) or off (blank).
    const char* names[] = {"CAP", "NUM", "SCRL"};
    const char* objectNames[] = {"indicatorCaps", "indicatorNum", "indicatorScroll"};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QLatin1String(objectNames[i]));
        pane->setAlignment(Qt::AlignCenter);
        // The lock's name plus a fixed margin, so a blank pane is as wide as a lit one and the bar
        // does not shift.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QLatin1String(names[i])) + 12);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The name is stored on the pane itself so UpdateIndicators can show it again without a
        // second table.
        pane->setProperty("indicatorText", QLatin1String(names[i]));
        statusBar()->addPermanentWidget(pane);
        // The order CAP, NUM, SCRL must match the order of the on array in UpdateIndicators.
        m_indicators[static_cast<std::size_t>(i)] = pane;
    }
    // The panes look again only when the keyboard reports a changed lock: an idle program sleeps.
    connect(KTKeyboardIndicators::Watcher(), &KTKeyboardIndicators::changed, this,
            &CMainFrame::UpdateIndicators);
    // A first read, since the watcher signals only changes.
    UpdateIndicators();
}

void CMainFrame::ShowIdleText()
{
    // Shown with no timeout, so it stays until another message replaces it.
    statusBar()->showMessage(QString::fromLatin1(IdleText));
}

void CMainFrame::UpdateIndicators()
{
    // Without a state, the platform reports no locks and all three panes are hidden rather than
    // showing a false off.
    const std::optional<KTKeyboardIndicators::State> state = KTKeyboardIndicators::Read();
    const bool on[3] = {state && state->caps, state && state->num, state && state->scroll};
    for (int i = 0; i < 3; ++i) {
        QLabel* pane = m_indicators[static_cast<std::size_t>(i)];
        pane->setVisible(state.has_value());
        // A lit lock shows its stored name and an unlit one an empty text; with caps on and num
        // off, the panes read "CAP" and blank.
        const QString text = on[i] ? pane->property("indicatorText").toString() : QString();
        // Only an actual change is written, so the panes do not repaint on every report.
        if (pane->text() != text)
            pane->setText(text);
    }
}

void CMainFrame::UpdateModifiedMarker()
{
    // A maximised document window lends the main window its title with the "[*]" marker, but
    // the framework passes the modified state on only when it changes, not when another window
    // becomes the active one (one closed, one made or activated), and a window that closes
    // maximised clears it after the next one became active: the active document's state is
    // set here whenever the title or the state changes. A title without the marker (no
    // document, or windows side by side) has no state to show.
    // The title is set before the document area exists.
    const CChildFrame* active = m_mdiArea ? ActiveChild() : nullptr;
    // Two maximised documents, the first modified: activating the second clears the marker and
    // going back to the first sets it again, though neither document's state changed.
    const bool modified =
        active && active->Document().IsModified() && windowTitle().contains(QLatin1String("[*]"));
    // Set only on a change: setWindowModified sends a ModifiedChange event, which comes back
    // through changeEvent into this method, and the comparison ends that round.
    if (isWindowModified() != modified)
        setWindowModified(modified);
}

void CMainFrame::changeEvent(QEvent* event)
{
    // The base class runs first, so the title and modified state are already current when the
    // marker is recomputed.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ModifiedChange || event->type() == QEvent::WindowTitleChange)
        UpdateModifiedMarker();
}

void CMainFrame::UpdateActions()
{
    using namespace KTCommand;
    // Runs on every activation and after each added child; the per-document commands follow
    // whether a document is active.
    const bool hasDocument = ActiveChild() != nullptr;
    for (int id : {FileClose, FileSave, FileSaveAs, FilePrint, FilePrintPreview, CopyToClipboard,
                   EditFunctions, EditProperties, WindowCascade, WindowTile, WindowNext, WindowPrevious})
        Action(id)->setEnabled(hasDocument);
    // Work that comes with later parts of the program: shown, never pretended.
    for (int id : {Preferences, Messages, SelectMode, IntegralMode, DerivativeMode, AnnotationMode, ZoomMode})
        Action(id)->setEnabled(false);
    // The view and the application update their own commands after this method has set its states,
    // so on the commands they touch their setting is the one that stays.
    KTG300View::UpdateToolCommandUI(*this, hasDocument ? &ActiveChild()->View() : nullptr);
    KTG300View::UpdateCommandUI(*this, hasDocument ? &ActiveChild()->View() : nullptr);
    if (m_app)
        m_app->UpdateCommandUI(*this);
    // The Window menu disappears entirely while no document is open.
    m_windowMenu->menuAction()->setVisible(hasDocument);
    UpdateWindowList();
}

void CMainFrame::UpdateWindowList()
{
    const QList<CChildFrame*> children = Children();
    const CChildFrame* active = ActiveChild();
    for (std::size_t i = 0; i < m_windowListActions.size(); ++i) {
        QAction* entry = m_windowListActions[i];
        const auto index = static_cast<qsizetype>(i);
        if (index < children.size()) {
            CChildFrame* child = children.at(index);
            // Numbered from 1 with an accelerator: the second child, titled "Sine", reads "&2
            // Sine" and shows as "2 Sine" with the 2 underlined.
            entry->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(child->Document().GetTitle()));
            // The tick marks the active document.
            entry->setChecked(child == active);
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
    m_windowListSeparator->setVisible(!children.isEmpty());
}

void CMainFrame::UpdateRecentFileActions()
{
    const QStringList files = m_app ? m_app->GetRecentFiles() : QStringList();
    for (int i = 0; i < static_cast<int>(m_recentActions.size()); ++i) {
        QAction* action = m_recentActions[static_cast<std::size_t>(i)];
        if (i < files.size()) {
            // The menu shows only the file name, while the data and the status tip keep the full
            // path; a first file whose path ends in "sine.dat" reads "&1 sine.dat".
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files.at(i)).fileName()));
            action->setData(files.at(i));
            action->setStatusTip(files.at(i));
            action->setVisible(true);
        } else {
            // Slots beyond the list are hidden; files beyond the number of slots are not shown at
            // all.
            action->setVisible(false);
        }
    }
    m_recentSeparator->setVisible(!files.isEmpty());
}

CChildFrame* CMainFrame::AddChild(std::unique_ptr<KTG300Doc> document)
{
    // The child frame takes ownership of the document; the two connections keep the marker right
    // when the active document's modified state or title changes.
    auto* child = new CChildFrame(std::move(document));
    connect(&child->Document(), &KTG300Doc::modifiedChanged, this, &CMainFrame::UpdateModifiedMarker);
    connect(&child->Document(), &KTG300Doc::titleChanged, this, &CMainFrame::UpdateModifiedMarker);
    m_mdiArea->addSubWindow(child);
    child->showMaximized();
    m_mdiArea->setActiveSubWindow(child);
    // Run explicitly as well, so the commands are right whether or not the activation emitted
    // subWindowActivated.
    UpdateActions();
    return child;
}

KTG300Doc* CMainFrame::OnFileNew()
{
    // The document gets the application's default options when there is an application, and null
    // otherwise.
    auto document = std::make_unique<KTG300Doc>(m_app ? &m_app->m_defaultOptions : nullptr);
    document->OnNewDocument();
    return &AddChild(std::move(document))->Document();
}

CChildFrame* CMainFrame::FindChild(const QString& path) const
{
    // Canonical paths let the same file reached by a relative path or a symbolic link be found;
    // canonicalFilePath is empty for a file that does not exist, so such a path never matches
    // anything.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    for (CChildFrame* child : Children())
        if (QFileInfo(child->Document().GetPathName()).canonicalFilePath() == canonical)
            return child;
    return nullptr;
}

KTG300Doc* CMainFrame::OpenDocumentFile(const QString& path)
{
    // An open file is only activated, not reloaded, so the state it holds in memory stays as it
    // is.
    if (CChildFrame* existing = FindChild(path)) {
        m_mdiArea->setActiveSubWindow(existing);
        return &existing->Document();
    }
    auto document = std::make_unique<KTG300Doc>(m_app ? &m_app->m_defaultOptions : nullptr);
    if (!document->OnOpenDocument(path)) {
        if (m_app)
            m_app->RemoveFromRecentFileList(QFileInfo(path).absoluteFilePath());
        return nullptr;
    }
    if (m_app)
        m_app->AddToRecentFileList(path);
    CChildFrame* child = AddChild(std::move(document));
    // Runs after AddChild, once the child frame and its view exist.
    child->Document().UpdateAllViews();
    return &child->Document();
}

CChildFrame* CMainFrame::ActiveChild() const
{
    // Null when no window is active or when the active sub-window is not a CChildFrame.
    return qobject_cast<CChildFrame*>(m_mdiArea->activeSubWindow());
}

QList<CChildFrame*> CMainFrame::Children() const
{
    // In subWindowList's default creation order; this is the order that numbers the Window menu
    // entries and that the window-list slots index.
    QList<CChildFrame*> children;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children.append(child);
    return children;
}

void CMainFrame::CascadeWindows()
{
    // Bottom first: the window on top takes the last step of the stagger and stays on top.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!window->isHidden() && !window->isMinimized())
            windows.append(window);
    if (windows.isEmpty())
        return;
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    // Maximised windows are restored first, so that the geometry set below takes effect on a
    // normal window.
    for (QMdiSubWindow* window : windows)
        if (window->isMaximized())
            window->showNormal();
    // One step is one title bar with its border (where a window's contents begin), so that
    // every title stays readable.
    int step = windows.front()->contentsMargins().top();
    // Without a top contents margin, the style's title bar height is used, kept at 1 or more so
    // the division below never divides by zero.
    if (step <= 0) {
        QStyleOptionTitleBar title;
        title.initFrom(windows.front());
        step = std::max(
            1, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, windows.front()));
    }
    // The whole area: scroll bars that the old places needed go once the windows fit.
    const QRect area(QPoint(0, 0), m_mdiArea->contentsRect().size());
    // A third of the height goes to the stagger; past its last step the next window starts
    // again at the corner.
    const int steps = area.height() / (3 * step);
    // With an area of 900x600 and a step of 25: steps = 600 / 75 = 8, and each window is 900 - 200
    // by 600 - 200, which is 700x400.
    const QSize size(std::max(1, area.width() - steps * step), std::max(1, area.height() - steps * step));
    int index = 0;
    for (QMdiSubWindow* window : windows) {
        // With 8 steps, the offsets run 0, 25, ... 200 for the first nine windows, and the tenth
        // window starts again at 0.
        const int offset = step * (index++ % (steps + 1));
        window->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
        // Raising in bottom-first order keeps the old stacking, so the window that was on top ends
        // on top.
        window->raise();
    }
    // The document that was active before becomes active again, so commands keep acting on it.
    if (active)
        m_mdiArea->setActiveSubWindow(active);
}

bool CMainFrame::CloseAllDocuments()
{
    // The list is taken once up front, so windows closing during the loop do not disturb it; each
    // child is activated before it is asked to close, so it is the one on view while it decides.
    for (CChildFrame* child : Children()) {
        m_mdiArea->setActiveSubWindow(child);
        if (!child->close())
            return false;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!CloseAllDocuments()) {
        // An ignored event keeps the main window open; ExitInstance runs only once every document
        // has agreed to close.
        event->ignore();
        return;
    }
    if (m_app)
        m_app->ExitInstance();
    event->accept();
}

void CMainFrame::PlaceWindow(const QRect& frame)
{
    // The window system may answer a while later, and may adjust the size.
    m_placing = QDeadlineTimer(kPlacementAnswerMs);
    // The window's own size leaves out the decorations, which a window not shown yet does not
    // have: it would grow by theirs at every opening and saving of its document.
    const QSize decoration = frameGeometry().size() - geometry().size();
    // The target is remembered only while there are no decorations yet. Once they are known, the
    // size is simply reduced by them: a frame of 800x600 with 16x39 of decorations gives
    // resize(784, 561).
    m_undecoratedFrame = decoration.isNull() ? frame : QRect();
    move(frame.topLeft());
    resize(QSize(std::max(1, frame.width() - decoration.width()),
                 std::max(1, frame.height() - decoration.height())));
}

void CMainFrame::KeepPlacedFrame()
{
    // Acts once, and only after the window is visible and has gained decorations.
    if (m_undecoratedFrame.isNull() || !isVisible())
        return;
    if ((frameGeometry().size() - geometry().size()).isNull())
        return;
    // The target is cleared before PlaceWindow runs; PlaceWindow now sees decorations and does not
    // remember it again, so this cannot repeat.
    const QRect frame = std::exchange(m_undecoratedFrame, QRect());
    if (frameGeometry() != frame)
        PlaceWindow(frame);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A move or a resize can be the first event after the decorations appear, so both handlers
    // check.
    KeepPlacedFrame();
}

bool CMainFrame::IsResizingByUser() const
{
    // True when the current size has not yet been reported by resizeEvent and no placement answer
    // is pending.
    return size() != m_settledSize && m_placing.hasExpired();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Recorded before KeepPlacedFrame, so a resize made by the placement itself counts as already
    // seen.
    m_settledSize = event->size();
    KeepPlacedFrame();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL list is accepted here; anything that is not a local file is skipped on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Each local file is opened in turn; one already open is only activated, and a failure returns
    // null without stopping the rest.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OpenDocumentFile(url.toLocalFile());
    event->acceptProposedAction();
}

void CMainFrame::OnFileOpen()
{
    const QString path = KTFileDialog::GetOpenFileName(this);
    // The dialog returns an empty path when cancelled.
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CMainFrame::OnOpenRecentFile()
{
    // The sender is one of the recent-file actions, whose data UpdateRecentFileActions set to the
    // full path.
    if (auto* action = qobject_cast<QAction*>(sender()))
        OpenDocumentFile(action->data().toString());
}

void CMainFrame::OnFileClose()
{
    // Goes through the child's own close, so the child can still refuse.
    if (CChildFrame* child = ActiveChild())
        child->close();
}

void CMainFrame::OnFileSave()
{
    if (CChildFrame* child = ActiveChild())
        child->Save();
}

void CMainFrame::OnFileSaveAs()
{
    if (CChildFrame* child = ActiveChild())
        child->SaveAs();
}

void CMainFrame::OnFilePrint()
{
    if (CChildFrame* child = ActiveChild())
        child->View().OnFilePrint();
}

void CMainFrame::OnFilePrintPreview()
{
    if (CChildFrame* child = ActiveChild())
        child->View().OnFilePrintPreview();
}

void CMainFrame::OnFilePrintSetup()
{
    if (!m_app)
        return;
    // The dialog edits the application's printer object, which any later printing can then use.
    QPageSetupDialog dialog(&m_app->Printer(), this);
    dialog.exec();
}

void CMainFrame::OnAppExit()
{
    // Exit goes through close(), so it passes the same closeEvent check as the window's close
    // button and can be cancelled by a document that refuses to close.
    close();
}

void CMainFrame::OnCopyToClipboard()
{
    if (CChildFrame* child = ActiveChild())
        child->Document().CopyToClipboard();
}
