// platform/qt/guide_viewer.cpp: the guide in the desktop's browser, or in a
// viewer of the program's own when no browser works (see guide_viewer.h).
#include "platform/qt/guide_viewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <atomic>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr int kPollMs = 100;
constexpr int kStillRunning = -1;

QString pathName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

// ---------------------------------------------------------------------------
// The viewer.

GuideViewer::GuideViewer()
{
    setWindowTitle(QStringLiteral("Ratgeber – Vinalis"));
    setAccessibleName(QStringLiteral("Ratgeber"));
    // A window of its own for the reader, as the browser's would be.
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(this, QAccessible::Window));
    pages_ = new QTextBrowser(this);
    pages_->setAccessibleName(QStringLiteral("Seite des Ratgebers"));
    // The pages are made for a light page with dark text (their style
    // sheet), which a dark desktop theme must not turn around.
    QPalette page = pages_->palette();
    page.setColor(QPalette::Base, QColor(0xf6, 0xf1, 0xe7));
    page.setColor(QPalette::Text, QColor(0x2b, 0x22, 0x20));
    page.setColor(QPalette::Link, QColor(0x5e, 0x15, 0x22));
    pages_->setPalette(page);
    // Links are followed here, so that only the guide's own pages open.
    pages_->setOpenLinks(false);
    pages_->setOpenExternalLinks(false);
    QObject::connect(pages_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { follow(link); });
    QObject::connect(pages_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = pages_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Ratgeber – Vinalis") : title);
    });

    back_ = new QPushButton(QStringLiteral("Zurück"), this);
    back_->setEnabled(false);
    auto* home = new QPushButton(QStringLiteral("Übersicht"), this);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    QObject::connect(pages_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    QObject::connect(back_, &QPushButton::clicked, pages_, &QTextBrowser::backward);
    QObject::connect(home, &QPushButton::clicked, this, [this] { follow(home_); });
    QObject::connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(home);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(pages_);
    // The page first for Tab, so that Tab goes from link to link at once.
    setTabOrder(pages_, back_);
    setTabOrder(back_, home);
    setTabOrder(home, close);

    // A reading column on a desktop; the whole screen on a small one.
    QSize size(560, 720);
    if (const QScreen* screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

bool GuideViewer::showPage(const std::filesystem::path& page)
{
    const QFileInfo file(pathName(page));
    if (!file.isFile() || !file.isReadable())
        return false;
    home_ = QUrl::fromLocalFile(file.absoluteFilePath());
    pages_->clearHistory();
    pages_->setSource(home_, QTextDocument::HtmlResource);
    pages_->setFocus();
    return true;
}

void GuideViewer::follow(const QUrl& link)
{
    const QUrl target = pages_->source().resolved(link);
    if (!target.isLocalFile())
        return;
    if (target.adjusted(QUrl::RemoveFragment) == pages_->source().adjusted(QUrl::RemoveFragment)) {
        // A place on the same page.
        if (target.hasFragment())
            pages_->scrollToAnchor(target.fragment());
        else
            pages_->verticalScrollBar()->setValue(0);
        return;
    }
    // Only the guide's own pages: files in the start page's folder or below.
    const QString folder = QFileInfo(home_.toLocalFile()).absolutePath() + QLatin1Char('/');
    const QFileInfo file(target.toLocalFile());
    if (file.isFile() && QDir::cleanPath(file.absoluteFilePath()).startsWith(folder))
        pages_->setSource(target, QTextDocument::HtmlResource);
}

void GuideViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Left && (event->modifiers() & Qt::AltModifier)) {
        pages_->backward();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Starting the browser, and watching it.

// What the browser's waiter thread tells: kStillRunning, then the exit
// status as waitpid gives it. Shared, so that the thread may outlive the
// opener.
struct GuideOpener::Watch {
    std::atomic<int> status{kStillRunning};
};

GuideOpener::GuideOpener(std::filesystem::path browser, std::function<void(const QString&)> notice)
    : browser_(std::move(browser)), notice_(std::move(notice))
{
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
}

GuideOpener::~GuideOpener() = default;

bool GuideOpener::open(const std::filesystem::path& page)
{
    page_ = page;
    poll_.stop();
    watch_.reset();
    const std::string name = browser_.native();
    const std::string argument = page.native();
    char* argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    if (name.empty() || ::posix_spawnp(&child, name.c_str(), nullptr, nullptr, argv, environ) != 0)
        return showInViewer();
    auto watch = std::make_shared<Watch>();
    // The browser runs on its own; a thread of its own collects it when it
    // ends, so that no finished child is left behind.
    std::thread([child, watch] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        watch->status = status;
    }).detach();
    watch_ = std::move(watch);
    watched_.start();
    poll_.start();
    return true;
}

void GuideOpener::check()
{
    if (!watch_) {
        poll_.stop();
        return;
    }
    const int status = watch_->status;
    if (status == kStillRunning) {
        // Still running after the watch: the browser has the guide.
        if (watched_.elapsed() >= kWatchMs) {
            poll_.stop();
            watch_.reset();
        }
        return;
    }
    poll_.stop();
    watch_.reset();
    // Ended with success: the browser handed the page on to one already
    // running, or the user has closed it again.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    showInViewer();
}

bool GuideOpener::showInViewer()
{
    if (!viewer_)
        viewer_ = std::make_unique<GuideViewer>();
    if (!viewer_->showPage(page_)) {
        viewer_->hide();
        if (notice_)
            notice_(QStringLiteral("Der Ratgeber kann nicht angezeigt werden. Er liegt in der Datei\n%1")
                        .arg(pathName(page_)));
        return false;
    }
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return true;
}

} // namespace platform
