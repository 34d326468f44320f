/*
 * Runs one job at a time on a worker thread that Start creates on first use. Start hands a job
 * over, Main takes it, holds the drive port for the whole job, stores the returned Show and calls
 * ready_, and the owner collects the Show with Take. Every flag and slot is guarded by mutex_, and
 * each change that a waiter looks for is announced on changed_. A new job is refused until the
 * previous result has been taken. Stop is final and drops any waiting job or result.
 */
#include "link/services/BackgroundReader.h"

#include "link/SerialExt.h"

#include <climits>

CBackgroundReader::~CBackgroundReader() {
    Stop();
}

bool CBackgroundReader::Busy() const {
    std::lock_guard lock(mutex_);
    return job_ || running_ || hasResult_;
}

bool CBackgroundReader::Start(Job job) {
    std::lock_guard lock(mutex_);
    if (stop_ || job_ || running_ || hasResult_ || !job)
        return false;
    if (!thread_.joinable())
        thread_ = std::thread([this] { Main(); });
    job_ = std::move(job);
    changed_.notify_all();
    return true;
}

CBackgroundReader::Show CBackgroundReader::Take() {
    std::lock_guard lock(mutex_);
    if (!hasResult_)
        return {};
    hasResult_ = false;
    return std::exchange(result_, {});
}

void CBackgroundReader::WaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || (!job_ && !running_); });
}

void CBackgroundReader::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    job_ = {};
    result_ = {};
    hasResult_ = false;
}

void CBackgroundReader::Main() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || job_; });
            if (stop_)
                return;
            job = std::exchange(job_, {});
            running_ = true;
        }
        const auto stopped = [this] {
            std::lock_guard lock(mutex_);
            return stop_;
        };
        // When the wait for the port gives up because a stop was asked, the job never runs and its
        // Show stays empty. The port is unlocked only when it was held.
        const bool held = PortObject.LockGivingWay(stopped, PortSliceMs, UINT_MAX);
        Show show;
        if (held) {
            show = job();
            PortObject.PortMutex.Unlock();
        }
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            changed_.notify_all();
            if (stop_)
                return;
            result_ = std::move(show);
            hasResult_ = true;
        }
        // Called outside mutex_ on this thread, so a ready_ that calls Take or Busy does not block
        // on the reader's own lock.
        ready_();
    }
}
