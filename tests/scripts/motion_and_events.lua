-- Animators, particle systems and event triggers as scripts drive them. Run by
-- `pilewise bindings --run-script` on an empty scene (no frame runs: particle time moves by
-- Simulate); each case returns what it saw and what was expected, and every mismatch is
-- reported by name.

local function particles()
  return GameObject("Sparks", "ParticleSystem"):GetComponent("ParticleSystem")
end

-- An element with an event trigger whose entries record, in order, the events they hear.
local function recordingTrigger(types)
  local o = GameObject("Tile", "RectTransform", "Image", "EventTrigger")
  local trigger = o:GetComponent("EventTrigger")
  local heard = {}
  for _, name in ipairs(types) do
    local entry = EventTriggerEntry()
    entry.eventID = EventTriggerType[name]
    entry.callback:AddListener(function(data) heard[#heard + 1] = name .. "@" .. math.floor(data.position.x) end)
    trigger.triggers:Add(entry)
  end
  return o, trigger, heard
end

local function send(o, kinds)
  local data = PointerEventData()
  data.position = Vector2(7, 3)
  for _, kind in ipairs(kinds) do EventSystem.Send(o, kind, data) end
end

local allTypes = {"PointerDown", "PointerUp", "PointerClick", "BeginDrag", "Drag", "EndDrag"}

local cases = {
  {"animator parameters read back, unset ones as their zero", function()
    local animator = GameObject("Anim", "Animator"):GetComponent("Animator")
    animator:SetBool("open", true)
    animator:SetFloat("blend", 0.75)
    animator:SetInteger("step", 3)
    return {animator:GetBool("open"), animator:GetFloat("blend"), animator:GetInteger("step"),
            animator:GetBool("none"), animator:GetFloat("none"), animator:GetInteger("none")},
      {true, 0.75, 3, false, 0, 0}
  end},
  {"a trigger stays set until reset", function()
    local animator = GameObject("Trig", "Animator"):GetComponent("Animator")
    animator:SetTrigger("hit")
    local set = animator:IsTriggerSet("hit")
    animator:ResetTrigger("hit")
    return {set, animator:IsTriggerSet("hit"), animator:IsTriggerSet("other")}, {true, false, false}
  end},
  {"an animator without the clip does not play it", function()
    local animator = GameObject("NoClip", "Animator"):GetComponent("Animator")
    local speed = animator.speed
    animator.speed = 0.5
    return {animator:Play("Window_Open"), speed, animator.speed}, {false, 1, 0.5}
  end},
  {"a particle system plays on awake and stops, pauses and plays again", function()
    local system = particles()
    local states = {}
    local function state() return system.isPlaying and "playing" or system.isPaused and "paused" or "stopped" end
    states[#states + 1] = state()
    system:Pause(); states[#states + 1] = state()
    system:Play(); states[#states + 1] = state()
    system:Stop(); states[#states + 1] = state()
    return states, {"playing", "paused", "playing", "stopped"}
  end},
  {"Simulate emits at the rate over time; Clear takes every particle away", function()
    local system = particles()
    system:Simulate(1)
    local emitted = system.particleCount
    local alive = system:IsAlive()
    system:Clear()
    return {emitted, alive, system.particleCount, system.isPlaying}, {10, true, 0, true}
  end},
  {"Stop lets the particles live unless asked to clear", function()
    local system = particles()
    system:Simulate(1)
    system:Stop()
    local kept = system.particleCount
    system:Stop(true)
    return {kept, system.particleCount, system.isStopped}, {10, 0, true}
  end},
  {"Simulate without restart goes on from where the system is", function()
    local system = particles()
    system:Simulate(0.5)
    system:Simulate(0.5, false)
    return {system.particleCount, system.time}, {10, 1}
  end},
  {"a press and release on the element is a click", function()
    local o, _, heard = recordingTrigger(allTypes)
    send(o, {"PointerDown", "PointerUp"})
    return heard, {"PointerDown@7", "PointerUp@7", "PointerClick@7"}
  end},
  {"a drag between press and release is no click", function()
    local o, _, heard = recordingTrigger(allTypes)
    send(o, {"PointerDown", "BeginDrag", "Drag", "EndDrag", "PointerUp"})
    return heard, {"PointerDown@7", "BeginDrag@7", "Drag@7", "EndDrag@7", "PointerUp@7"}
  end},
  {"a release without a press is no click", function()
    local o, _, heard = recordingTrigger({"PointerClick", "PointerUp"})
    send(o, {"PointerUp"})
    return heard, {"PointerUp@7"}
  end},
  {"entries hear only their own event, in list order", function()
    local o, _, heard = recordingTrigger({"PointerUp", "PointerDown", "PointerDown"})
    send(o, {"PointerDown"})
    return heard, {"PointerDown@7", "PointerDown@7"}
  end},
  {"a failing listener does not stop the next one", function()
    local o, trigger, heard = recordingTrigger({})
    local entry = EventTriggerEntry()
    entry.eventID = "PointerDown"
    entry.callback:AddListener(function() error("listener broke") end)
    entry.callback:AddListener(function() heard[#heard + 1] = "second" end)
    trigger.triggers:Add(entry)
    send(o, {"PointerDown"})
    return {describe(heard), entry.callback.listenerCount}, {"{second}", 2}
  end},
  {"a trigger below the pressed element hears for it", function()
    local parent, _, heard = recordingTrigger({"PointerDown"})
    local child = GameObject("Face", "RectTransform", "Image")
    child.transform:SetParent(parent.transform, false)
    send(child, {"PointerDown"})
    return heard, {"PointerDown@7"}
  end},
  {"the entry list is replaced and emptied", function()
    local o, trigger, heard = recordingTrigger({"PointerDown"})
    trigger.triggers = EventTriggerEntryList()
    send(o, {"PointerDown"})
    local afterReplace = #heard
    trigger.triggers = nil
    return {afterReplace, trigger.triggers.Count}, {0, 0}
  end},
  {"RemoveAllListeners silences an entry", function()
    local o, trigger, heard = recordingTrigger({"PointerDown"})
    trigger.triggers:Get(0).callback:RemoveAllListeners()
    send(o, {"PointerDown"})
    return {#heard}, {0}
  end},
  {"event types are names; an unknown one is refused", function()
    local entry = EventTriggerEntry()
    local default = entry.eventID
    return {default, EventTriggerType.PointerClick, EventTriggerType.EndDrag,
            says(function() entry.eventID = "Scroll" end, 'unknown trigger type "Scroll"'),
            says(function() EventTriggerType.PointerClick = "x" end, "read-only")},
      {"PointerClick", "PointerClick", "EndDrag", true, true}
  end},
}

RunCases("motion and event", cases)
