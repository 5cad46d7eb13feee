-- Cameras, canvases, graphics, sprites and textures as scripts use them. Run by
-- `pilewise bindings --run-script` on an empty scene; each case returns what it saw and what
-- was expected, and every mismatch is reported by name.

local function element(...)
  return GameObject("Element", "RectTransform", ...)
end

-- A PNG of 2 x 1 pixels: red on the left, half-transparent blue on the right.
local function twoPixelPng()
  local texture = Texture2D(2, 1)
  texture:SetPixel(0, 0, Color(1, 0, 0, 1))
  texture:SetPixel(1, 0, Color(0, 0, 1, 0.5))
  return ImageConversion.EncodeToPNG(texture)
end

local cases = {
  {"Camera.main is the enabled camera tagged MainCamera", function()
    local plain = GameObject("Plain", "Camera")
    local before = Camera.main
    local tagged = GameObject("Main")
    tagged.tag = "MainCamera"
    local camera = tagged:AddComponent("Camera")
    local found = Camera.main == camera
    camera.enabled = false
    return {before == nil, found, Camera.main == nil, plain:GetComponent("Camera").enabled},
      {true, true, true, true}
  end},
  {"camera settings are kept", function()
    local camera = GameObject("Settings", "Camera"):GetComponent("Camera")
    local defaults = {camera.orthographic, camera.orthographicSize, camera.fieldOfView, camera.depth}
    camera.orthographic = true
    camera.orthographicSize = 3.5
    camera.fieldOfView = 40
    camera.depth = 2
    camera.cullingMask = 32
    return {describe(defaults), camera.orthographic, camera.orthographicSize, camera.fieldOfView,
            camera.depth, camera.cullingMask},
      {"{false, 5, 60, 0}", true, 3.5, 40, 2, 32}
  end},
  {"screen and world points differ by the camera's distance only", function()
    local o = GameObject("Eye", "Camera")
    o.transform.position = Vector3(100, 200, -10)
    local camera = o:GetComponent("Camera")
    local world = camera:ScreenToWorldPoint(Vector3(30, 40, 10))
    local screen = camera:WorldToScreenPoint(Vector3(30, 40, 5))
    return {world.x, world.y, world.z, screen.x, screen.y, screen.z}, {30, 40, 0, 30, 40, 15}
  end},
  {"a render texture becomes a camera's target", function()
    local camera = GameObject("Target", "Camera"):GetComponent("Camera")
    local target = RenderTexture(64, 32)
    camera.targetTexture = target
    local size = {camera.pixelWidth, camera.pixelHeight}
    camera.targetTexture = nil
    return {camera.targetTexture == nil, describe(size), target.width, RenderTexture(8, 8, 24).height},
      {true, "{64, 32}", 64, 8}
  end},
  {"a render texture of no size is refused", function()
    return {says(function() RenderTexture(0, 10) end, "each side must be 1 ... 8192")},
      {true}
  end},
  {"canvas render mode, order and scale", function()
    local canvas = GameObject("UI", "RectTransform", "Canvas"):GetComponent("Canvas")
    local before = canvas.renderMode
    canvas.renderMode = "ScreenSpaceCamera"
    canvas.sortingOrder = 7
    canvas.scaleFactor = 2
    return {before, canvas.renderMode, canvas.sortingOrder, canvas.scaleFactor, canvas.isRootCanvas,
            says(function() canvas.renderMode = "WorldSpace" end, 'unknown render mode "WorldSpace"')},
      {"ScreenSpaceOverlay", "ScreenSpaceCamera", 7, 2, true, true}
  end},
  {"a canvas's world camera is the camera of the name it keeps", function()
    local camera = GameObject("UICamera", "Camera"):GetComponent("Camera")
    local canvas = GameObject("Cam UI", "RectTransform", "Canvas"):GetComponent("Canvas")
    local before = canvas.worldCamera
    canvas.worldCamera = camera
    local after = canvas.worldCamera == camera
    canvas.worldCamera = nil
    return {before == nil, after, canvas.worldCamera == nil}, {true, true, true}
  end},
  {"a switched-off raycaster stops the pointer on its canvas", function()
    local canvas = GameObject("Input UI", "RectTransform", "Canvas", "GraphicRaycaster")
    local raycaster = canvas:GetComponent("GraphicRaycaster")
    local before = raycaster.enabled
    raycaster.enabled = false
    return {before, raycaster.enabled, canvas:GetComponent("Canvas").isRootCanvas}, {true, false, true}
  end},
  {"canvas scaler and group values", function()
    local o = GameObject("Scaled", "RectTransform", "Canvas", "CanvasScaler", "CanvasGroup")
    local scaler, group = o:GetComponent("CanvasScaler"), o:GetComponent("CanvasGroup")
    scaler.referenceResolution = Vector2(1080, 1920)
    scaler.matchWidthOrHeight = 1
    group.alpha = 0.25
    group.blocksRaycasts = false
    return {scaler.referenceResolution.y, scaler.matchWidthOrHeight, group.alpha, group.blocksRaycasts},
      {1920, 1, 0.25, false}
  end},
  {"a graphic's colour goes out as a copy and comes back whole", function()
    local image = element("Image"):GetComponent("Image")
    local c = image.color
    c.r = 0
    local untouched = image.color.r
    image.color = Color(0.5, 0.25, 1, 0.75)
    image.raycastTarget = false
    return {untouched, image.color.g, image.color.a, image.raycastTarget}, {1, 0.25, 0.75, false}
  end},
  {"image type, fill and clamping", function()
    local image = element("Image"):GetComponent("Image")
    image.type = "Filled"
    image.fillMethod = "Radial360"
    image.fillOrigin = 2
    image.fillAmount = 1.5
    local clamped = image.fillAmount
    image.fillAmount = 0 / 0
    return {image.type, image.fillMethod, image.fillOrigin, clamped, image.fillAmount,
            says(function() image.type = "Tiled" end, "Simple, Sliced, Filled"),
            raises(function() image.fillOrigin = 4 end)},
      {"Filled", "Radial360", 2, 1, 0, true, true}
  end},
  {"SetNativeSize takes the sprite's pixel size", function()
    local o = element("Image")
    local image = o:GetComponent("Image")
    image:SetNativeSize()
    local unchanged = o:GetComponent("RectTransform").sizeDelta
    image.sprite = Sprite.Create(Texture2D(40, 30), Rect(0, 10, 24, 12), Vector2(0.5, 0.5))
    image:SetNativeSize()
    local size = o:GetComponent("RectTransform").sizeDelta
    return {unchanged.x, unchanged.y, size.x, size.y}, {100, 100, 24, 12}
  end},
  {"a sprite outside its texture, or with a border wider than itself, is refused", function()
    return {raises(function() Sprite.Create(Texture2D(4, 4), Rect(2, 2, 4, 4), Vector2(0, 0)) end),
            raises(function()
              Sprite.Create(Texture2D(8, 8), Rect(0, 0, 8, 8), Vector2(0, 0), Vector4(5, 0, 4, 0))
            end)},
      {true, true}
  end},
  {"a sliced sprite keeps its border", function()
    local sprite = Sprite.Create(Texture2D(16, 16), Rect(0, 0, 16, 16), Vector2(0.5, 0.5),
                                 Vector4(1, 2, 3, 4))
    local border = sprite.border
    return {border.x, border.y, border.z, border.w}, {1, 2, 3, 4}
  end},
  {"raw image texture and uv rectangle", function()
    local raw = element("RawImage"):GetComponent("RawImage")
    local texture = Texture2D(3, 5)
    raw.texture = texture
    raw.uvRect = Rect(0, 0, 0.5, 0.5)
    return {raw.texture == texture, raw.texture.height, raw.uvRect.width}, {true, 5, 0.5}
  end},
  {"text content, size, spacing and alignment", function()
    local text = element("Text"):GetComponent("Text")
    text.text = "Level 12"
    text.fontSize = 32
    text.lineSpacing = 1.5
    text.alignment = "MiddleCenter"
    return {text.text, text.fontSize, text.lineSpacing, text.alignment,
            says(function() text.alignment = "Middle" end, 'unknown text anchor "Middle"')},
      {"Level 12", 32, 1.5, "MiddleCenter", true}
  end},
  {"texture pixels are set and read as colours, clamped", function()
    local texture = Texture2D(2, 2)
    texture:SetPixel(1, 0, Color(2, 0.5, -1, 1))
    texture:Apply()
    local p = texture:GetPixel(1, 0)
    return {p.r, math.floor(p.g * 255 + 0.5), p.b, p.a, raises(function() texture:GetPixel(2, 0) end)},
      {1, 128, 0, 1, true}
  end},
  {"an encoded PNG decodes to the same pixels", function()
    local texture = Texture2D(1, 1)
    local loaded = ImageConversion.LoadImage(texture, twoPixelPng())
    local left, right = texture:GetPixel(0, 0), texture:GetPixel(1, 0)
    return {loaded, texture.width, texture.height, left.r, right.b, math.floor(right.a * 255 + 0.5)},
      {true, 2, 1, 1, 1, 128}
  end},
  {"bytes that are no image leave the texture as it was", function()
    local texture = Texture2D(3, 3)
    return {ImageConversion.LoadImage(texture, "not a picture"), texture.width}, {false, 3}
  end},
  {"a mesh renderer takes a texture", function()
    local renderer = GameObject("Mesh", "MeshRenderer"):GetComponent("MeshRenderer")
    local before = renderer.texture
    renderer.texture = Texture2D(2, 2)
    return {before == nil, renderer.texture.width}, {true, 2}
  end},
  {"a scroll view's content and axes", function()
    local o = element("ScrollRect")
    local content = GameObject("Content", "RectTransform")
    content.transform:SetParent(o.transform, false)
    local scroll = o:GetComponent("ScrollRect")
    scroll.content = content:GetComponent("RectTransform")
    scroll.horizontal = false
    return {scroll.content == content:GetComponent("RectTransform"), scroll.horizontal, scroll.velocity.x},
      {true, false, 0}
  end},
}

RunCases("interface", cases)
