#pragma once

#include <list>
#include <memory>
#include <vector>

#include "net/web_request_task.hpp"

namespace zemra::net {

// The running requests of the scripts, polled once per frame by GameContent. Tasks join at the
// end of the frame they were sent in and leave on the frame after they are done.
class HttpPool {
 public:
  using TaskList = std::list<std::shared_ptr<WebRequestTask>>;

  HttpPool();

  // At the end of this frame, the task joins `tasks` and starts. Needs a live engine (the
  // routine runs on the GameContent instance).
  void Send(std::shared_ptr<WebRequestTask> task);
  // Starts the task now and never pools it: only the caller's own Update calls poll it.
  void SendForOnApplicationFocus(std::shared_ptr<WebRequestTask> task);
  // Performs the HTTP client once, then polls every pooled task that is not done and removes
  // those that already were.
  void Update();
  // Disposes every pooled task: none of their callbacks runs afterwards.
  void OnApplicationQuit();

  const TaskList& tasks() const noexcept { return *tasks_; }

 private:
  // Shared with the routines of Send, which may outlive a pool that scripts made and dropped.
  std::shared_ptr<TaskList> tasks_;
  std::vector<TaskList::iterator> rms;
  bool updating_ = false;
};

}  // namespace zemra::net
