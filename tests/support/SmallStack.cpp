/*
 * Runs a callable on a pthread with a chosen stack size, joins it and hands any exception back to
 * the caller.
 */
#include "support/SmallStack.h"

#include <pthread.h>

#include <exception>

namespace testsupport {
namespace {
struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* runJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        // An exception that left the thread's start function would end the process, so it is
        // stored here and rethrown after the join.
        job->failure = std::current_exception();
    }
    return nullptr;
}
}  // namespace

bool runOnStack(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    Job job{&work, nullptr};
    pthread_t thread;
    bool started =
        pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, &runJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return false;
    pthread_join(thread, nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
    return true;
}

}  // namespace testsupport
