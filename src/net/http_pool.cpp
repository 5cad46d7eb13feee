#include "net/http_pool.hpp"

#include <stdexcept>
#include <utility>

#include "net/game_content.hpp"
#include "platform/engine/routine.hpp"
#include "platform/web/http_multi.hpp"

namespace zemra::net {

namespace {

GameContent& Owner() {
  GameContent* owner = GameContent::Shared();
  if (owner == nullptr) throw std::logic_error("HttpPool needs a running engine");
  return *owner;
}

engine::Routine JoinAtEndOfFrame(std::shared_ptr<HttpPool::TaskList> tasks,
                                 std::shared_ptr<WebRequestTask> task) {
  co_await engine::EndOfFrame{};
  tasks->push_back(task);
  task->Start();
}

engine::Routine StartForOneFrame(std::shared_ptr<WebRequestTask> task) {
  task->Start();
  co_await engine::NextFrame{};
}

}  // namespace

HttpPool::HttpPool() : tasks_(std::make_shared<TaskList>()) {}

void HttpPool::Send(std::shared_ptr<WebRequestTask> task) {
  if (!task) throw std::invalid_argument("HttpPool.Send: no task");
  Owner().StartCoroutine(JoinAtEndOfFrame(tasks_, std::move(task)));
}

void HttpPool::SendForOnApplicationFocus(std::shared_ptr<WebRequestTask> task) {
  if (!task) throw std::invalid_argument("HttpPool.SendForOnApplicationFocus: no task");
  Owner().StartCoroutine(StartForOneFrame(std::move(task)));
}

void HttpPool::Update() {
  // A callback that updates the pool again would erase under this walk; the outer one suffices.
  if (updating_) return;
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};
  web::HttpMulti::Shared().Perform();
  // A callback may send more tasks; they join at the end of the frame, after this walk, and
  // list iterators stay valid while it runs.
  for (auto it = tasks_->begin(); it != tasks_->end(); ++it) {
    // A disposed task never finishes, so it leaves like a done one instead of staying forever.
    if ((*it)->IsDone() || !(*it)->IsValidate()) {
      rms.push_back(it);
    } else {
      (*it)->Poll();
    }
  }
  for (const auto it : rms) tasks_->erase(it);
  rms.clear();
}

void HttpPool::OnApplicationQuit() {
  for (const auto& task : *tasks_) task->Dispose();
}

}  // namespace zemra::net
