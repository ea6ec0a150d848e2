#pragma once
// Running a modal box or window and giving the activation back when it closes.

#include <QPointer>
#include <QWidget>

namespace kit {

// Whatever window was active when a modal box or window came up is made active again once
// it is gone, when nothing else took the activation meanwhile. A window manager does this
// for the program; without one (an X server alone) no window would be active, and the keys
// would reach a window that does not know where its focus is.
class ActivationKept {
public:
    explicit ActivationKept(QWidget* modal);
    ~ActivationKept();
    ActivationKept(const ActivationKept&) = delete;
    ActivationKept& operator=(const ActivationKept&) = delete;

    // Runs a dialog of its own (a system dialog) and gives the activation back after it.
    template <class Dialog>
    static int exec(Dialog& dialog) {
        const ActivationKept kept(&dialog);
        return dialog.exec();
    }

private:
    QPointer<QWidget> before_;   // the window active when the modal one came up
    QPointer<QWidget> modal_;
};

} // namespace kit
