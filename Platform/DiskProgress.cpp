#include "Platform/DiskProgress.h"

#include <utility>

namespace vorla {

namespace {

// Where the calls of this thread count, if anywhere.
thread_local std::atomic<quint64> *counted = nullptr;

} // namespace

DiskProgress::Counting::Counting(const DiskProgress &progress)
    : m_steps(progress.m_steps), m_previous(std::exchange(counted, m_steps.get())) {}

DiskProgress::Counting::~Counting() {
    counted = m_previous;
}

void DiskProgress::step() {
    if (counted)
        counted->fetch_add(1, std::memory_order_relaxed);
}

} // namespace vorla
