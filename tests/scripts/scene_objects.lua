-- Game objects, transforms and components as scripts make and walk them. Run by
-- `pilewise bindings --run-script` on an empty scene; each case returns what it saw and what
-- was expected, and every mismatch is reported by name.

-- A root with children A (an Image) and B, B with child C.
local function tree()
  local root = GameObject("Root", "RectTransform")
  local a = GameObject("A", "RectTransform", "Image")
  local b = GameObject("B")
  local c = GameObject("C")
  a.transform:SetParent(root.transform, false)
  b.transform:SetParent(root.transform, false)
  c.transform:SetParent(b.transform, false)
  return root, a, b, c
end

local function childNames(t)
  local names = {}
  for i = 0, t.childCount - 1 do names[#names + 1] = t:GetChild(i).gameObject.name end
  return names
end

local cases = {
  {"a new object is an active, untagged root of layer 0", function()
    local o = GameObject("Fresh")
    return {o.name, o.activeSelf, o.activeInHierarchy, o.tag, o.layer, o.transform.parent == nil},
      {"Fresh", true, true, "Untagged", 0, true}
  end},
  {"components named at construction are added in order", function()
    local o = GameObject("Made", "RectTransform", "Image", "Button")
    return {o:GetComponent("Image") ~= nil, o:GetComponent("Button") ~= nil,
            #o:GetComponents("Image"), o:GetComponent("Text") == nil},
      {true, true, 1, true}
  end},
  {"an unknown component type refuses, naming a near one", function()
    return {string.find(errorOf(function() GameObject("Bad", "Imagee") end), 'did you mean "Image"', 1, true) ~= nil},
      {true}
  end},
  {"the host's own components refuse scripts", function()
    return {string.find(errorOf(function() GameObject("X"):AddComponent("XLuaManager") end),
                        "host's own components", 1, true) ~= nil},
      {true}
  end},
  {"GameObject.Find sees active objects only", function()
    local o = GameObject("Findable")
    local found = GameObject.Find("Findable") == o
    o:SetActive(false)
    return {found, GameObject.Find("Findable") == nil, GameObject.Find("Nobody") == nil},
      {true, true, true}
  end},
  {"deactivating a parent deactivates its children in the hierarchy", function()
    local root, _, b, c = tree()
    b:SetActive(false)
    return {c.activeSelf, c.activeInHierarchy, root.activeInHierarchy}, {true, false, true}
  end},
  {"tags and layers are kept and compared", function()
    local o = GameObject("Tagged")
    o.tag = "Player"
    o.layer = 5
    return {o.tag, o:CompareTag("Player"), o:CompareTag("Untagged"), o.layer,
            o.transform:CompareTag("Player")},
      {"Player", true, false, 5, true}
  end},
  {"a layer outside 0 to 31 is refused", function()
    return {string.find(errorOf(function() GameObject("L").layer = 32 end), "0 ... 31", 1, true) ~= nil},
      {true}
  end},
  {"components find their siblings and children by type", function()
    local root, a = tree()
    local image = a:GetComponent("Image")
    return {image.gameObject == a, image.transform == a.transform,
            root:GetComponentInChildren("Image") == image,
            root.transform:GetComponentInChildren("Image") == image,
            a:GetComponent("Transform") == a.transform,
            #root:GetComponents("Transform")},
      {true, true, true, true, true, 1}
  end},
  {"GetComponents of a base type finds every derived one", function()
    local o = GameObject("Graphics", "RectTransform", "Image", "RawImage")
    return {#o:GetComponents("Graphic"), #o:GetComponents("Image")}, {2, 1}
  end},
  {"GetComponentInChildren skips inactive objects unless asked", function()
    local root, a = tree()
    a:SetActive(false)
    return {root:GetComponentInChildren("Image") == nil,
            root:GetComponentInChildren("Image", true) == a:GetComponent("Image")},
      {true, true}
  end},
  {"Find walks a path of child names", function()
    local root, _, b, c = tree()
    return {root.transform:Find("B/C") == c.transform, root.transform:Find("B") == b.transform,
            root.transform:Find("B/D") == nil},
      {true, true, true}
  end},
  {"sibling order moves with SetSiblingIndex and its shortcuts, clamped", function()
    local root = GameObject("Row")
    for _, name in ipairs({"a", "b", "c", "d"}) do
      GameObject(name).transform:SetParent(root.transform, false)
    end
    local t = root.transform
    t:Find("a"):SetSiblingIndex(2)
    local first = childNames(t)
    t:Find("d"):SetAsFirstSibling()
    local second = childNames(t)
    t:Find("b"):SetAsLastSibling()
    t:Find("c"):SetSiblingIndex(99)
    return {describe(first), describe(second), describe(childNames(t)), t:Find("c"):GetSiblingIndex()},
      {"{b, c, a, d}", "{d, b, c, a}", "{d, a, b, c}", 3}
  end},
  {"SetParent keeps the world position unless told otherwise", function()
    local parent = GameObject("P")
    parent.transform.position = Vector3(10, 20, 0)
    parent.transform.localScale = Vector3(2, 2, 1)
    local kept = GameObject("Kept")
    kept.transform.position = Vector3(14, 20, 0)
    kept.transform:SetParent(parent.transform)
    local moved = GameObject("Moved")
    moved.transform.localPosition = Vector3(1, 1, 0)
    moved.transform:SetParent(parent.transform, false)
    local k, m = kept.transform.localPosition, moved.transform.position
    return {k.x, k.y, m.x, m.y}, {2, 0, 12, 22}
  end},
  {"assigning parent keeps the world position too", function()
    local parent = GameObject("P2")
    parent.transform.position = Vector3(5, 0, 0)
    local child = GameObject("C2")
    child.transform.parent = parent.transform
    return {child.transform.localPosition.x, child.transform.parent == parent.transform}, {-5, true}
  end},
  {"a parent below the child is refused", function()
    local _, _, b, c = tree()
    return {string.find(errorOf(function() b.transform:SetParent(c.transform) end), "is below", 1, true) ~= nil},
      {true}
  end},
  {"vectors go out as copies", function()
    local o = GameObject("Copy")
    local p = o.transform.localPosition
    p.x = 99
    return {o.transform.localPosition.x}, {0}
  end},
  {"Destroy marks the object and its children absent at once", function()
    local root, a, b, c = tree()
    Object.Destroy(b)
    return {b:IsNull(), c:IsNull(), a:IsNull(), root:IsNotNull()}, {true, true, false, true}
  end},
  {"Destroy of nil or of what is destroyed already does nothing", function()
    local o = GameObject("Twice")
    Object.Destroy(nil)
    Object.Destroy(o)
    Object.Destroy(o, 1)
    return {o:IsNull()}, {true}
  end},
  {"a Transform goes only with its object, with or without a delay", function()
    local o = GameObject("Keep")
    return {string.find(errorOf(function() Object.Destroy(o.transform, 1) end), "Transform", 1, true) ~= nil,
            o:IsNotNull()},
      {true, true}
  end},
  {"a delayed Destroy leaves the object alive until its time", function()
    local o = GameObject("Later")
    Object.Destroy(o, 2)
    return {o:IsNotNull()}, {true}
  end},
  {"an object not made from a template cannot be instantiated", function()
    return {string.find(errorOf(function() Object.Instantiate(GameObject("Plain")) end),
                        "not the root of a template's instance", 1, true) ~= nil},
      {true}
  end},
  {"members of a destroyed object raise", function()
    local o = GameObject("Gone")
    Object.Destroy(o)
    return {string.find(errorOf(function() return o.name end), "destroyed", 1, true) ~= nil}, {true}
  end},
  {"a behaviour's enabled flag is read and written", function()
    local image = GameObject("E", "RectTransform", "Image"):GetComponent("Image")
    image.enabled = false
    return {image.enabled, image.isActiveAndEnabled}, {false, false}
  end},
}

RunCases("scene object", cases)
