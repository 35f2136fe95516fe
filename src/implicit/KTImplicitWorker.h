#pragma once
// What each thread of an implicit trace keeps apart from the others, on cache lines of its own:
// the lists it appends to, the lattice tiles it has taken, the lattice points it defers for
// evaluation a row at a time, and its counts. The thread running a part of the trace reads its
// worker through Current().

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

class alignas(64) KTImplicitWorker
{
public:
    /// A lattice point counted as evaluated whose value is still to come.
    struct PendingPoint
    {
        std::int32_t i, j;
    };

    int list = 0;               ///< the list of crossings, leaves and segments it appends to
    std::int32_t nextTile = 0;  ///< the next of the tiles it has taken
    std::int32_t tilesLeft = 0; ///< how many of them are left
    std::vector<PendingPoint>* pending = nullptr; ///< where it defers lattice points to
    std::vector<PendingPoint> level;              ///< the points its band evaluates in rows
    std::vector<PendingPoint> rest;               ///< deferred outside the levels' bands
    std::vector<PendingPoint> byRow;              ///< scratch of the row evaluation
    std::vector<std::int32_t> rowStart;
    long long evaluations = 0;                ///< differences evaluated
    long long bounds = 0;                     ///< ranges of the difference taken over boxes
    int leavesUncounted = 0;                  ///< leaves made since the last were added to the trace's count
    long long workCounted = 0;                ///< evaluations and ranges added to the trace's count
    std::atomic<long long>* leaves = nullptr; ///< the trace's count of leaves, all workers'
    std::atomic<long long>* work = nullptr;   ///< the trace's count of evaluations and ranges
    long long leafBudget = 0;                 ///< most leaves the trace may make; 0: no bound
    long long workBudget = 0;                 ///< most evaluations and ranges it may take; 0: no bound
    const std::atomic<int>* turnsTaken = nullptr; ///< the turns of the trace taken so far
    int turns = 0;                                ///< of that many

    /// Thrown out of a trace whose leaves or work pass their budget.
    struct OverBudget
    {
        bool work = false; ///< its evaluations and ranges, not its leaves
    };
    /// Counts a leaf made; every so many, adds them and the work since to the trace's counts and
    /// stops the trace (throws OverBudget) once either passes its budget, or once a trace past
    /// a sixteenth of its work is on its way to twice its budget. A leaf's searches take a
    /// few evaluations, never more than a few hundred: the work is counted often enough with
    /// the leaves.
    void CountLeaf()
    {
        if (++leavesUncounted < 256 || !leaves)
            return;
        const long long made = leaves->fetch_add(leavesUncounted) + leavesUncounted;
        leavesUncounted = 0;
        const long long spent = evaluations + bounds - workCounted;
        workCounted = evaluations + bounds;
        const long long total = work ? work->fetch_add(spent) + spent : 0;
        if (leafBudget > 0 && made > leafBudget)
            throw OverBudget{};
        if (workBudget <= 0 || total <= workBudget / 16)
            return;
        // The turn under way counts as half taken.
        const double done = turnsTaken && turns > 0 ? (turnsTaken->load() + 0.5) / turns : 1.0;
        if (total > workBudget ||
            static_cast<double>(total) > 2.0 * std::min(done, 1.0) * static_cast<double>(workBudget))
            throw OverBudget{true};
    }

    /// Ready for a new trace, appending to `list`; the scratch lists keep their room.
    void Start(int listIndex)
    {
        list = listIndex;
        nextTile = tilesLeft = 0;
        level.clear();
        rest.clear();
        pending = &rest;
        evaluations = bounds = 0;
        workCounted = 0;
        leavesUncounted = 0;
    }

    /// The worker of the trace part running on this thread (null outside a trace).
    static KTImplicitWorker& Current() { return *t_current; }
    static KTImplicitWorker* CurrentOrNull() { return t_current; }
    /// Makes `worker` this thread's; returns the one it replaces.
    static KTImplicitWorker* SetCurrent(KTImplicitWorker* worker)
    {
        KTImplicitWorker* before = t_current;
        t_current = worker;
        return before;
    }

private:
    static inline thread_local KTImplicitWorker* t_current = nullptr;
};
