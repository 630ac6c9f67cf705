// The worker pool under the decode service: jobs run in order on named
// threads, a waiting job can be taken back, stopping drops what waits and
// wakes idle workers at once.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>  // after windows.h
#else
#include <dirent.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/worker_pool.h"
#include "tests/support/gate.h"

namespace pagefold {
namespace {

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
#ifdef _WIN32
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto get = reinterpret_cast<GetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    const HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (!get || threads == INVALID_HANDLE_VALUE) return names;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(threads, &entry); more; more = Thread32Next(threads, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        PWSTR description = nullptr;
        if (thread && SUCCEEDED(get(thread, &description)) && description) {
            std::string name;
            for (const wchar_t* c = description; *c; ++c) name += static_cast<char>(*c);  // ASCII names here
            names.push_back(name);
            LocalFree(description);
        }
        if (thread) CloseHandle(thread);
    }
    CloseHandle(threads);
#else
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names.push_back(name);
        }
        ::closedir(tasks);
    }
#endif
    return names;
}

TEST(WorkerPoolTest, JobsRunInOrderOnNamedThreads) {
    std::mutex mutex;
    std::vector<int> ran;
    std::atomic<int> done{0};
    {
        WorkerPool pool(1, "pagefold-test");
        for (int i = 0; i < 20; ++i)
            EXPECT_NE(pool.Post([&, i] {
                std::lock_guard lock(mutex);
                ran.push_back(i);
                ++done;
            }),
                      0u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done < 20 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        const std::vector<std::string> names = ThreadNames();
        EXPECT_NE(std::find(names.begin(), names.end(), "pagefold-test"), names.end());
    }
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(ran, expected);
}

TEST(WorkerPoolTest, AWaitingJobIsTakenBackOrDroppedNeverBoth) {
    test::Gate gate;
    std::atomic<int> ran{0}, dropped{0};
    WorkerPool pool(1, "pagefold-test");
    // The one worker is held inside the first job: the others wait.
    pool.Post([loader = gate.Loader(nullptr)] { loader(); });
    ASSERT_TRUE(gate.WaitEntered());
    const WorkerPool::JobId taken = pool.Post([&] { ++ran; }, [&] { ++dropped; });
    const WorkerPool::JobId left = pool.Post([&] { ++ran; }, [&] { ++dropped; });
    EXPECT_TRUE(pool.Remove(taken));
    EXPECT_FALSE(pool.Remove(taken)) << "once only";
    pool.Stop();
    EXPECT_EQ(dropped, 1) << "the job left waiting is dropped, the one taken back is not";
    EXPECT_FALSE(pool.Remove(left));
    EXPECT_EQ(pool.Post([&] { ++ran; }, [&] { ++dropped; }), 0u) << "a stopped pool refuses jobs";
    gate.Open();
    EXPECT_EQ(ran, 0);
}

TEST(WorkerPoolTest, StoppingWakesIdleWorkersAtOnce) {
    // On a thread of its own, so that a worker sleeping through its stop
    // fails the test instead of hanging it.
    auto stopped = std::make_shared<std::promise<void>>();
    std::future<void> done = stopped->get_future();
    std::thread([stopped] {
        {
            WorkerPool pool(2, "pagefold-test");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // both asleep, waiting for work
        }                                                                // stops and joins
        stopped->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a worker slept through its stop";
    WorkerPool none(0, "pagefold-test");
    EXPECT_EQ(none.Post([] {}), 0u) << "no workers: every job refused";
}

}  // namespace
}  // namespace pagefold
