/*
 * Remembers the window active before a modal one and activates it again on destruction, if the
 * modal one is gone and no other window took over.
 */
#include "platform/kit/activation.h"

#include <QApplication>

namespace kit {

ActivationKept::ActivationKept(QWidget* modal) : modal_(modal) {
    QWidget* active = QApplication::activeWindow();
    if (!active && modal && modal->parentWidget()) active = modal->parentWidget()->window();
    if (active != modal) before_ = active;
}

ActivationKept::~ActivationKept() {
    QWidget* now = QApplication::activeWindow();
    // A deleted modal window clears its QPointer and counts as gone.
    const bool modalGone = !modal_ || !modal_->isVisible();
    if (before_ && before_->isVisible() && modalGone && (!now || now == modal_)) before_->activateWindow();
}

} // namespace kit
