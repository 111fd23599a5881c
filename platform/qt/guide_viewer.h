// platform/qt/guide_viewer.h: opening the guide's pages, in the desktop's
// browser or, when there is none that works, in a viewer of the program's own.
//
// The guide is a set of HTML pages beside the program. The desktop's browser
// shows them best, but it may be missing altogether, or refuse to run (a
// browser started by root without its sandbox ends at once with an error).
// GuideOpener starts the browser and watches it for a few seconds: when it
// cannot be started, or ends in that time with an error, the program shows
// the pages itself in a GuideViewer, a plain HTML view whose links between
// the pages work. A page that cannot be read at all is named in a HINWEIS.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QPushButton;
class QTextBrowser;

namespace platform {

// A window of its own with the guide's pages: the page, "Zurück",
// "Übersicht" (the start page) and "Schließen"; Escape closes it as well.
class GuideViewer : public QWidget {
public:
    GuideViewer();
    // Shows the page (and makes it the start page); false, and nothing
    // shown, when it cannot be read.
    bool showPage(const std::filesystem::path& page);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow(const QUrl& link);

    QTextBrowser* pages_ = nullptr;
    QPushButton* back_ = nullptr;
    QUrl home_;
};

class GuideOpener {
public:
    // How long a browser is watched: one that ends with an error within
    // this time did not show the guide.
    static constexpr int kWatchMs = 5000;

    // notice(text) shows a HINWEIS with that text on the device screen.
    GuideOpener(std::filesystem::path browser, std::function<void(const QString&)> notice);
    ~GuideOpener();
    GuideOpener(const GuideOpener&) = delete;
    GuideOpener& operator=(const GuideOpener&) = delete;

    // Starts the browser with the page as its one argument (its bytes, no
    // shell) and watches it; shows the page in the viewer at once when the
    // browser cannot be started. True when either has the guide on the
    // screen or on its way there.
    bool open(const std::filesystem::path& page);
    // The viewer, once the guide was shown there (for tests); null before.
    GuideViewer* viewer() const { return viewer_.get(); }

private:
    struct Watch;
    void check();
    bool showInViewer();

    std::filesystem::path browser_;
    std::function<void(const QString&)> notice_;
    std::filesystem::path page_;
    std::shared_ptr<Watch> watch_;
    QElapsedTimer watched_;
    QTimer poll_;
    std::unique_ptr<GuideViewer> viewer_;
};

} // namespace platform
