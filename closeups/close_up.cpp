#include "closeups/close_up.h"

#include "shell/ads.h"
#include "state/my_var.h"
#include "world/items.h"

using rt::PointerEvent;
using rt::PointerType;

Ads* CloseUp::game() { return Ads::of(this); }

void CloseUp::on(int frame, std::function<void()> action) {
  bool first = actions_.find(frame) == actions_.end();
  actions_[frame].push_back(std::move(action));
  if (first) frameScript(frame, [this, frame] { runFrame(frame); });
}

void CloseUp::runFrame(int frame) {
  auto list = actions_[frame];  // a copy: actions may add actions
  rt::LifeToken life = this->life();
  for (auto& action : list) {
    if (life.expired() || currentFrame() != frame) return;
    action();
  }
}

void CloseUp::waitingFrame(int frame) {
  on(frame, [this] { stop(); });
}

void CloseUp::dispatch(int frame, std::vector<Step> latestFirst) {
  on(frame, [this, latestFirst] {
    stop();
    for (auto& step : latestFirst) {
      bool reached = true;
      for (auto f : step.flags) reached = reached && MyVar::b(f);
      if (!reached) continue;
      if (step.label)
        gotoAndStop(step.label);
      else
        gotoAndStop(step.frame);
      return;
    }
  });
}

void CloseUp::cover(int frame, const char* child, int toFrame) {
  on(frame, [this, child, toFrame] {
    at(child)->arm(PointerType::Click, [this, child, toFrame](PointerEvent&) {
      at(child)->disarm();
      gotoAndStop(toFrame);
    });
  });
}

void CloseUp::useTarget(int frame, const char* child, int item, const char* usedFlag,
                        std::function<void()> then, std::function<bool()> also) {
  on(frame, [=] {
    at(child)->arm(PointerType::Click, [=](PointerEvent&) {
      Ads* g = game();
      if (!g || !g->isSelected(item) || (also && !also())) return;
      MyVar::on(usedFlag);
      g->coomonremo();
      if (then) then();
    });
  });
}

void CloseUp::twoUse(int frame, const char* child, int item, const char* usedFlag, int animFrom,
                     int animTo, std::function<bool()> also) {
  on(frame, [=] {
    at(child)->arm(PointerType::Click, [=](PointerEvent&) {
      Ads* g = game();
      if (!g || !g->isSelected(item) || (also && !also())) return;
      g->icon(item)->visible = false;
      MyVar::on(usedFlag);
      bool both = true;
      for (auto f : items::twoUseFlags(item)) both = both && MyVar::b(f);
      if (both) g->coomonremo();
      gotoAndPlay(animFrom);
    });
  });
  on(animTo, [this, item] {
    if (Ads* g = game()) g->icon(item)->visible = true;
  });
}

void CloseUp::blockedAnimation(int from, int to) {
  on(from, [this] {
    if (Ads* g = game()) g->DisabledFunc();
    play();
  });
  on(to, [this] {
    if (Ads* g = game()) g->EnabledFunc();
    play();
  });
}

void CloseUp::pickUp(int frame, const char* child, int item, const char* takenFlag,
                     std::function<void()> beforeTake) {
  on(frame, [=] {
    rt::Clip* c = at(child);
    c->tabEnabled = false;
    if (MyVar::b(takenFlag)) {
      c->visible = false;
      c->disarm();
      return;
    }
    c->arm(PointerType::Down, [=](PointerEvent&) {
      MyVar::on(takenFlag);
      rt::Clip* self = at(child);
      self->visible = false;
      if (beforeTake) beforeTake();
      self->disarm();
      if (Ads* g = game()) g->subtakeInv(item);
    });
  });
}

void CloseUp::tapSpot(int frame, const char* child) {
  on(frame, [this, child] {
    at(child)->arm(PointerType::Click, [this, child](PointerEvent&) {
      at(child)->disarm();
      nextFrame();
    });
  });
}

void CloseUp::piecePickUp(int frame, const char* child, int item, const char* takenFlag) {
  on(frame, [=] {
    rt::Clip* c = at(child);
    if (MyVar::b(takenFlag)) {
      c->visible = false;
      c->disarm();
      return;
    }
    c->arm(PointerType::Down, [=](PointerEvent&) {
      if (Ads* g = game()) g->pickUpPiece(item, takenFlag, at(child));
    });
  });
}

void CloseUp::clueFrame(int frame, const char* flag) {
  on(frame, [flag] { MyVar::on(flag); });
}

void CloseUp::piecePlacement(int frame, const char* child, int item,
                             std::vector<const char*> slotFlags,
                             std::function<void(const char*)> then) {
  on(frame, [=] {
    at(child)->arm(PointerType::Click, [=](PointerEvent&) {
      Ads* g = game();
      std::string counter = items::counterOf(item);
      if (!g || counter.empty() || !g->isSelected(item) || MyVar::n(counter) < 1) return;
      const char* slot = nullptr;
      for (auto f : slotFlags)
        if (!MyVar::b(f)) {
          slot = f;
          break;
        }
      if (!slot) return;
      MyVar::on(slot);
      g->usePiece(item);
      if (then) then(slot);
    });
  });
}
