/*
 * Connects the job windows to their Qt views and disconnects them again. The view factories and
 * the event pump set by installJobWindows are cleared by removeJobWindows, so a window added to
 * one must be added to the other.
 */
#include "ui/JobWindows.h"

#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "platform/EventPump.h"
#include "platform/QtUserInterface.h"
#include "ui/CodePreviewWindow.h"
#include "ui/MessageWindow.h"
#include "ui/ProgressWindow.h"

namespace quillon::ui {

void installJobWindows() {
    // Both preview forms share one view class.
    jobs::frmVBEcodePreview::useView<CodePreviewView>();
    jobs::frmAccessCodePreview::useView<CodePreviewView>();
    jobs::frmProgress::useView<ProgressView>();
    jobs::frmIndexProgress::useView<IndexProgressView>();
    jobs::frmMessage::useView<MessageView>();
    platform::installQtEventPump();
}

void removeJobWindows() {
    jobs::frmVBEcodePreview::setViewFactory({});
    jobs::frmAccessCodePreview::setViewFactory({});
    jobs::frmProgress::setViewFactory({});
    jobs::frmIndexProgress::setViewFactory({});
    jobs::frmMessage::setViewFactory({});
    platform::setEventPump({});
}

} // namespace quillon::ui
