// @file Dispatch to the categories' drawings, and making all of them on several threads.
#include "drawings.h"

#include "catalogue.h"
#include "parts/parts.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <thread>

TDib8 KitDrawing(int category, int number) {
  static TDib8 (*const draw[PartCategoryCount])(int) = {DrawEyes,  DrawNose,      DrawLips,      DrawFaceOval,
                                                        DrawHair,  DrawNeck,      DrawSkinFolds, DrawEars,
                                                        DrawBeard, DrawMoustache, DrawGlasses,   DrawHeadwear};
  return draw[category](number);
}

std::vector<std::vector<TDib8>> KitAllDrawings(unsigned threads, const std::vector<std::function<void()>>& alongside) {
  struct Job {
    int category, number;
  };
  std::vector<Job> jobs;
  std::vector<std::vector<TDib8>> result(PartCategoryCount);
  for (int c = 0; c < PartCategoryCount; ++c) {
    result[std::size_t(c)].resize(std::size_t(PartCategories[std::size_t(c)].drawingCount));
    for (int n = 1; n <= PartCategories[std::size_t(c)].drawingCount; ++n)
      jobs.push_back({c, n});
  }
  // The costly categories first, so that the threads finish together.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    auto area = [](int c) { return PartCategories[std::size_t(c)].width * PartCategories[std::size_t(c)].height; };
    return area(a.category) > area(b.category);
  });
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < alongside.size() + jobs.size(); i = next++) {
      if (i < alongside.size()) {
        alongside[i]();
        continue;
      }
      const Job& job = jobs[i - alongside.size()];
      result[std::size_t(job.category)][std::size_t(job.number - 1)] = KitDrawing(job.category, job.number);
    }
  };
  // Qt's raster engine splits large fills over its global thread pool unless it already runs in one of
  // that pool's threads: the drawings and the tasks alongside run there, so each fill stays on the thread
  // that draws it instead of every thread queueing its pieces on the same pool.
  QThreadPool* pool = QThreadPool::globalInstance();
  const int previous = pool->maxThreadCount();
  pool->setMaxThreadCount(int(threads));
  for (unsigned t = 0; t < threads; ++t)
    pool->start(work);
  pool->waitForDone();
  pool->setMaxThreadCount(previous);
  return result;
}
