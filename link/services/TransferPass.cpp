/*
 * Keeps the drive link's shared flags and port lock consistent while long transfers and window
 * timer rounds run on the window's thread. CBusyHold and CTransferPass raise ViewBusyFlag and put
 * the old value back, but only while the services' weak life token is unexpired. CWindowRound
 * instances on one thread form a stack through a thread-local pointer and outer_, each possibly
 * holding PortMutex. A transfer pass first releases every round's hold on the port, then claims
 * PassRunning or refuses, and End undoes that claim once.
 */
#include "link/services/TransferPass.h"

#include "link/LinkState.h"
#include "link/SerialExt.h"

CBusyHold::CBusyHold(CRegisterServices& services)
    : services_(services), servicesLife_(services.ServicesLife()), previous_(services.ViewBusyFlag) {
    services_.ViewBusyFlag = 1;
}

CBusyHold::~CBusyHold() {
    // The services may be freed while the hold lives; writing through services_ then would touch
    // freed memory.
    if (!servicesLife_.expired())
        services_.ViewBusyFlag = previous_;
}

namespace {

// The innermost round of this thread.
thread_local CWindowRound* roundOfThisThread = nullptr;

} // namespace

CWindowRound::CWindowRound() : outer_(roundOfThisThread) {
    // The lambda both answers LockGivingWay and stores its answer in gaveWay_, so whatever the
    // lock's polling last saw is what GaveWay reports.
    const auto acquiring = [this] { return gaveWay_ = AcquisitionThreadCount.load() > 0; };
    held_ = PortObject.LockGivingWay(acquiring, PortSliceMs, CSerial::kMutexWaitMs);
    // Rounds must be destroyed in reverse order of construction: the destructor restores outer_
    // rather than searching the chain.
    roundOfThisThread = this;
}

CWindowRound::~CWindowRound() {
    roundOfThisThread = outer_;
    if (held_)
        PortObject.PortMutex.Unlock();
}

void CWindowRound::LetGoOnThisThread() {
    // Walks from the innermost round outwards; clearing held_ keeps each destructor from unlocking
    // a second time.
    for (CWindowRound* round = roundOfThisThread; round; round = round->outer_) {
        if (round->held_)
            PortObject.PortMutex.Unlock();
        round->held_ = false;
    }
}

CTransferPass::CTransferPass(CRegisterServices& services, TransferPassOwner owner)
    : services_(services), servicesLife_(services.ServicesLife()), owner_(std::move(owner)) {
    // Runs before the PassRunning check, so even a refused pass leaves the port free while it
    // pumps messages or shows a box.
    CWindowRound::LetGoOnThisThread();
    if (services_.PassRunning) {
        // ended_ makes End and the destructor skip, so a refused pass never clears the running
        // pass's PassRunning or ViewBusyFlag.
        refused_ = true;
        ended_ = true;
        return;
    }
    services_.PassRunning = true;
    previousBusy_ = services_.ViewBusyFlag;
    services_.ViewBusyFlag = 1;
}

CTransferPass::~CTransferPass() {
    End();
}

bool CTransferPass::ServicesAlive() const {
    return !servicesLife_.expired();
}

bool CTransferPass::OwnerGone() const {
    // An owner with no life token never counts as gone.
    return owner_.life && owner_.life->expired();
}

bool CTransferPass::ProgressUsable() const {
    return progressOpen_ && owner_.progress && !OwnerGone();
}

bool CTransferPass::Cancelled() const {
    if (!cancelable_ || !ServicesAlive())
        return false;
    return services_.CancelRequest != 0 || (ProgressUsable() && owner_.progress->CancelRequested());
}

void CTransferPass::OpenProgress(int resourceId, int range, const std::string& caption, bool cancelable) {
    if (ended_ || OwnerGone())
        return;
    cancelable_ = cancelable;
    // Clears a stale CancelRequest so an earlier request does not end this pass at its first Pump.
    if (cancelable)
        services_.CancelRequest = 0;
    range_ = range;
    position_ = 0;
    shownStep_ = 0;
    text_.clear();
    textSet_ = false;
    if (!owner_.progress)
        return;
    owner_.progress->Open(resourceId, range, caption);
    progressOpen_ = true;
}

void CTransferPass::SetText(const std::string& text) {
    if (!ProgressUsable() || (textSet_ && text == text_))
        return;
    text_ = text;
    textSet_ = true;
    owner_.progress->SetStepText(text);
}

void CTransferPass::Step(int times) {
    position_ += times;
    if (!ProgressUsable())
        return;
    const int shown =
        range_ > 0 ? static_cast<int>(static_cast<long long>(position_) * VisibleSteps / range_) : 0;
    bool repaint = false;
    if (shown != shownStep_) {
        const auto now = std::chrono::steady_clock::now();
        // Reaching the end repaints regardless of the interval, so the full bar is drawn;
        // repainted_ starts at the epoch, so the first change always repaints.
        if (position_ >= range_ || now - repainted_ >= RepaintInterval) {
            repaint = true;
            shownStep_ = shown;
            repainted_ = now;
        }
    }
    owner_.progress->SetPosition(position_, repaint);
}

void CTransferPass::CloseProgress() {
    if (ProgressUsable())
        owner_.progress->Close();
    progressOpen_ = false;
}

bool CTransferPass::Pump() {
    if (ended_ || OwnerGone() || !ServicesAlive() || EndedByProgram())
        return false;
    services_.Pump();
    // Checked again because the pumped messages may have freed the owner or the services.
    if (OwnerGone() || !ServicesAlive() || EndedByProgram())
        return false;
    return !Cancelled();
}

bool CTransferPass::EndedByProgram() const {
    return ProgramEnding && !writes_;
}

void CTransferPass::ShowFailure(const std::string& detail) {
    // A user who closed the window has left the pass; a box about it would come from nowhere.
    if (OwnerGone())
        return;
    CRegisterServices::ShowFailureBox(detail);
}

void CTransferPass::Fail(const std::string& detail) {
    CloseProgress();
    ShowFailure(detail);
}

void CTransferPass::End() {
    if (ended_)
        return;
    ended_ = true;
    CloseProgress();
    // Progress is closed first because it belongs to the owner, not to the services.
    if (!ServicesAlive())
        return;
    services_.ViewBusyFlag = previousBusy_;
    services_.PassRunning = false;
}
