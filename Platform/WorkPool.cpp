#include "Platform/WorkPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace vorla {

namespace {

// Three thumbnails, a quick and a sharp glass render with a live one still ending, the tool's version and its search.
constexpr int toolRunsInFlight = 10;

QThreadPool *madeWith(int threads) {
    auto *pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(threads);
    return pool;
}

} // namespace

QThreadPool &WorkPool::computing() {
    static QThreadPool *pool = madeWith(std::max(1, QThread::idealThreadCount()));
    return *pool;
}

QThreadPool &WorkPool::tools() {
    static QThreadPool *pool = madeWith(toolRunsInFlight);
    return *pool;
}

} // namespace vorla
