#include "app/widgets/ProgramQuit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace quillmere;

namespace {

// A window that refuses every close, as a note window does whose text the store refuses.
class RefusingWindow final : public QWidget {
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

constexpr int stuck = 99;

// Runs the application's loop with `act` as its first task; the loop's status, or `stuck` when the
// loop still ran two seconds later.
int runLoop(const std::function<void()>& act)
{
    QTimer::singleShot(0, act);
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(stuck); });
    safetyNet.start(2000);
    return QApplication::exec();
}

TEST(ProgramQuitTest, aWindowThatRefusesToCloseDoesNotHoldTheQuitUp)
{
    RefusingWindow window;
    window.show();
    EXPECT_EQ(runLoop(&ProgramQuit::endEventLoop), 0);
    // The window was not even asked: the program closes its windows after the loop.
    EXPECT_EQ(window.closeRequests, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST(ProgramQuitTest, anAlertOpenAtTheQuitIsDismissedAndTheLoopsEnd)
{
    RefusingWindow window;
    window.show();
    bool alertAnswered = false;
    bool alertShownAfter = true;
    const int status = runLoop([&] {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Quillmere"), QStringLiteral("The data folder is in use."),
                          QMessageBox::Ok | QMessageBox::Cancel, &window);
        QTimer::singleShot(0, &ProgramQuit::endEventLoop);
        alert.exec();
        alertAnswered = true;
        alertShownAfter = alert.isVisible();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(alertAnswered);
    EXPECT_FALSE(alertShownAfter);
}

} // namespace
