#pragma once
// What one thread hands another through Qt's event queue (a posted message, a blocking call on the
// user-interface thread) is ordered by the queue's lock: whatever the sender wrote before it posted,
// the receiver sees once it takes the event. That lock lives inside Qt, which the thread sanitizer
// does not watch, so it would take those reads for races. These two tell it of the lock: a thread
// releases just before it posts, the receiving thread acquires before its first look at an event.
// They cost nothing outside a thread sanitizer build.
#if defined(__SANITIZE_THREAD__)
#define KELO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KELO_THREAD_SANITIZER 1
#endif
#endif

#ifdef KELO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);

// The one address that stands for the queue's lock.
inline char g_eventQueueOrder;

inline void ReleaseToEventQueue() {
    __tsan_release(&g_eventQueueOrder);
}
inline void AcquireFromEventQueue() {
    __tsan_acquire(&g_eventQueueOrder);
}
#else
inline void ReleaseToEventQueue() {}
inline void AcquireFromEventQueue() {}
#endif
