-- Cubemaps, render settings, timelines and the enum names of lights, cubemaps and directors as
-- scripts use them, through the real program. Each case returns what it saw and what was
-- expected; every mismatch is reported by name. No frame runs here: the C++ suite of these
-- types drives frames.

local function rounded(x) return math.floor(x * 100 + 0.5) / 100 end

local cases = {
  {"enum members are their names", function()
    return {LightType.Directional, LightShadows.Hard, CubemapFace.NegativeZ, TextureFormat.RGB24,
            PlayState.Paused, DirectorWrapMode.Hold},
      {"Directional", "Hard", "NegativeZ", "RGB24", "Paused", "Hold"}
  end},
  {"an RGB24 cubemap keeps colour, not alpha, per face", function()
    local cube = Cubemap(2, TextureFormat.RGB24)
    cube:SetPixel(CubemapFace.PositiveX, 1, 1, Color(0.5, 0, 1, 0.25))
    local p = cube:GetPixel(CubemapFace.PositiveX, 1, 1)
    local other = cube:GetPixel(CubemapFace.NegativeX, 1, 1)
    return {rounded(p.r), p.b, p.a, other.r, other.a}, {0.5, 1, 1, 0, 1}
  end},
  {"a cubemap refuses sizes, formats and faces it cannot hold", function()
    return {says(function() return Cubemap(4096, "RGBA32") end, "size is 1 ... 2048"),
            says(function() return Cubemap(4, "ETC2") end, "unknown texture format"),
            says(function() Cubemap(1, "RGBA32"):GetPixel("Down", 0, 0) end, "unknown cubemap face"),
            says(function() Cubemap(1, "RGBA32"):GetPixel("PositiveX", 1, 0) end, "outside")},
      {true, true, true, true}
  end},
  {"render settings round-trip and clamp the fog density", function()
    RenderSettings.ambientLight = Color(0.25, 0.5, 0.75, 1)
    RenderSettings.fog = true
    RenderSettings.fogDensity = -3
    local low = RenderSettings.fogDensity
    RenderSettings.fogDensity = 0.125
    return {RenderSettings.ambientLight.g, RenderSettings.fog, low, RenderSettings.fogDensity,
            says(function() RenderSettings.fogDensity = 0 / 0 end, "number")},
      {0.5, true, 0, 0.125, true}
  end},
  {"a timeline asset has a name and a duration that is not negative", function()
    local asset = PlayableAsset("outro", 3.5)
    return {asset.name, asset.duration,
            says(function() return PlayableAsset("bad", -1) end, "not negative"),
            says(function() asset.duration = 1 end, "read-only")},
      {"outro", 3.5, true, true}
  end},
  {"state names hash the same way every time", function()
    return {Animator.StringToHash("Idle") == Animator.StringToHash("Idle"),
            Animator.StringToHash("Idle") ~= Animator.StringToHash("Base Layer.Idle"),
            math.type(Animator.StringToHash(""))},
      {true, true, "integer"}
  end},
  {"a light made on a game object keeps what the script sets, within range", function()
    local light = GameObject("Sun", "Light"):GetComponent("Light")
    light.type = LightType.Spot
    light.shadowStrength = -1
    light.intensity = 3
    return {light.type, light.shadowStrength, light.intensity,
            says(function() light.shadows = "Blurry" end, "unknown shadow mode")},
      {"Spot", 0, 3, true}
  end},
  {"a director without frames: played and stopped are heard, stop goes back to initialTime",
   function()
    local director = GameObject("Cutscene", "PlayableDirector"):GetComponent("PlayableDirector")
    local heard = {}
    director.playableAsset = PlayableAsset("intro", 2)
    director.initialTime = 0.5
    director.played = function(d) heard[#heard + 1] = "played " .. d.state end
    director.stopped = function(d) heard[#heard + 1] = "stopped " .. d.time end
    director:Play()
    director.time = 1.5
    director:Stop()
    return {table.concat(heard, ", "), director.time, director.duration,
            says(function() director.time = math.huge end, "finite")},
      {"played Playing, stopped 0.5", 0.5, 2, true}
  end},
  {"a skinned mesh renderer is a mesh renderer with bones", function()
    local o = GameObject("Hero", "SkinnedMeshRenderer")
    local skin = o:GetComponent("SkinnedMeshRenderer")
    skin.rootBone = o.transform
    return {#skin.bones, skin.rootBone == o.transform, o:GetComponent("MeshRenderer") == skin},
      {0, true, true}
  end},
  {"components refuse construction from scripts", function()
    return {says(function() return Light() end, "AddComponent"),
            says(function() return PlayableDirector() end, "AddComponent"),
            says(function() return SkinnedMeshRenderer() end, "AddComponent")},
      {true, true, true}
  end},
}

RunCases("render and timeline", cases)
