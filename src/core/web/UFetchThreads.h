// TFetchThreads: fetches that run on threads of their own, each with a fresh
// fetcher, so that whoever starts them never waits on the network. Every
// thread is owned and joined: a job that has ended is joined the next time
// the owner starts or stops one, and the rest when the owner goes, after
// their fetches have been stopped. All calls come from the owner's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "web/UFetchLimits.h"

class TwebSpider;

class TFetchThreads {
 public:
  using TJob = std::uint64_t;
  // Runs on the job's thread with the job's fetcher.
  using TWork = std::function<void(TwebSpider& spider)>;
  // Runs on the job's thread with the message of an error that escaped the work.
  using TFailure = std::function<void(const std::string& what)>;

  TFetchThreads();
  TFetchThreads(const TFetchThreads&) = delete;
  TFetchThreads& operator=(const TFetchThreads&) = delete;
  // Stops every job still running and joins every thread.
  ~TFetchThreads();

  // Starts work on a new thread with a fetcher made with limits and returns
  // the job; an error that escapes work goes to failed. Returns at once.
  TJob Start(const TFetchLimits& limits, TWork work, TFailure failed);

  // Ends the fetch in progress of job at once (TwebSpider::Stop), and every
  // later fetch of that job returns empty; a job that has ended is left as it
  // is. Returns at once: the thread is joined once it has ended.
  void Stop(TJob job);

 private:
  struct TEntry;

  // Joins the threads whose work has ended.
  void JoinEnded();

  std::vector<std::unique_ptr<TEntry>> FJobs;
  TJob FLastJob = 0;
};
