-- Walks every host class the scripts reach: each member in its form (on the class or on an
-- instance) and its access (read-only members refuse assignment). Run by
-- `pilewise bindings --run-script`; every failure names the class, the member and what was seen.

local failures = {}
local function fail(class, member, seen)
  failures[#failures + 1] = string.format("%s.%s: %s", class, member, seen)
end

local function split(text)
  local words = {}
  for word in string.gmatch(text or "", "%S+") do words[#words + 1] = word end
  return words
end

-- A component of the type on a new game object, as scripts make them.
local function added(type)
  return function() return GameObject(type .. " probe"):AddComponent(type) end
end

-- Each class: S static methods, I instance methods, and value members by form and access
-- (Srw, Sr, Irw, Ir; Iw for callbacks a script assigns, which the host cannot hand back as a
-- script function). Component classes are made only by AddComponent; those content may add
-- (make) have their instance members walked on one.
local surface = {
  XLuaManager = {component = true,
    S = "ClearAllRes ClearAllResNoRegame CustomLoader LoadLua LoadJson ClearLuaResource LoadImage ClearDLC",
    I = "GetLuaEnv Init DealFpsWithDeviceLevel ClearLuaEnv LoadBundles InitLuaEnv LoadLuaBundle LoadDatasBundle GetCameraData AddBakeBeginAction CameraBake CameraRuntime CamearOffsetX",
    Irw = "scriptPath luaAdManager luaSdkManager Lua_Bundle Datas_Bundle outVersionWindow outVersionRoot bg Logo",
    Srw = "TextAssetList"},
  AppConfig = {
    S = "SetConfigString SetConfigInt GetConfigString GetConfigInt",
    Srw = "TARGET_FRAME_RATE DEVICE_LEVEL CodeVersion LAN LAN_IP Debug codeVersion DLC_Release_URL DLC_Debug_URL",
    Sr = "ServerAddress HadHotFixKey"},
  StrictGenerateNewForLua = {I = "OnRandom OnRefresh GetSeed",
    make = function()
      local layout = Vector3IntList()
      for col = 0, 2 do layout:Add(Vector3Int(col * 2, 0, 1)) end
      return StrictGenerateNewForLua(layout, AnimationCurve.Linear(0, 0, 1, 1), 5, 0)
    end},
  CheckHotfix = {S = "TimeoutHelper CheckHotFix GetVersionHotFixcodeList LocalVersionCompareServerVersion CheckHotfixCode"},
  AddressablesLoader = {
    S = "ClearRunningTimeAssets ReleaseAssetByPath ReleaseAtlas ReleasePrefab Init ClearAsset LoadAsset InstantiateAsync CheckForCatalogUpdates DLC_CheckResNeedDownload IsNeedDownload DLC_DownloadResAssetBundle",
    Srw = "pathToAsset atlasPathList prefabPathList assetList handlesCallback handles handles2 S_DownloadHandlerList"},
  LuaBehaviour = {component = true, I = "GetMetatable SetResPath Initialize Dismiss", Irw = "scriptPath variables",
    make = added("LuaBehaviour")},
  LuaWindow = {component = true, I = "GetMetatable SetResPath Dismiss",
    Irw = "mAnimator openAnimator closeAnimator scriptPath variables", make = added("LuaWindow")},
  LuaBindingCycle = {component = true, I = "OnDestroy", Iw = "OnRemove", make = added("LuaBindingCycle")},
  UIDragHelper = {component = true,
    I = "Start RegisterLua UnregisterLua OnBeginDrag OnEndDrag OnDrag OnDestroy", Irw = "luaBehaviour luaWindow",
    make = added("UIDragHelper")},
  AniEvent = {component = true, I = "RegisterFunction AniFunc", make = added("AniEvent")},
  SocketClient = {S = "AddHandler AddReqHandler RemoveThisHandlers OnClose OffClose OnOpen OffOpen DisConnect Connect SendMsg ReadMsg"},
  SocketForLua = {S = "Connect GetState GetMsg Send SocketClose"},
  HttpPool = {I = "Send SendForOnApplicationFocus Update OnApplicationQuit",
    make = function() return HttpPool() end},
  WebRequestTask = {S = "Get Post",
    I = "SetPostData Update Start GetProgress SetHeader Dispose IsValidate",
    Ir = "IsDone",
    Irw = "id request maxRetryTime timeout onComplete onNetworkError onDownload uploadData url",
    make = function() return WebRequestTask("http://127.0.0.1:9/", "") end},
  ReplayManager = {component = true,
    I = "GetLuaEnv ClearLuaEnv InitLuaEnv CustomLoader GetReplayData CreateCSVWithCommaByDataTableAndFilePath SetTableColums AddRowToReacallTable AddRowToShuffleTable AddRowToMagnetTable AddRowToBehavioralTable AddRowToFailedTable",
    Irw = "script scriptPath blockScript blockScriptPath"},
  BQReporter = {S = "PutTamselLog PutBaseData PutRecordLoading Put PostForm PostFormTask GetUserGroup GetLevelGroup GetInstalldateTime GetVersion SetLoadingTimes GetLoadingTimes"},
  LogCollect = {component = true, S = "Log", Srw = "isDebug isDebugShow", Irw = "guiSkin scrollPosition"},
  ADUtil = {S = "CallJavaFunc CallJavaFuncWithReturnValue CallJavaFuncWithReturnString SendNotification CancelNotification InitAdlib IsInterstitialReady ShowInterstitial IsRewardVideoReady ShowRewardVideo IsBannerReady ShowBanner HideBanner InitATT GetIdfv GetDeviceId SaveDeviceId SaveExtendedStr GetExtendedStr GetATTState ShowTestTool FetchVideoAdEcpm FetchInterAdEcpm FetchVideoAdEcpmDouble FetchInterAdEcpmDouble RequestNotify Shake GetAndroidId GetAdvertisingId OpenAppStore GetPushNotificationState GetUIUserInterfaceStyle CancelLocalNotification ScheduleLocalNotification SetBadgeNumber"},
  Handheld = {S = "Vibrate"},
  SdkManager = {component = true,
    I = "MessagingInit OnTokenReceived OnMessageReceived InitializeLua logCustomEventTD logEventPurchaseTD logCustomEvent logEventPurchase",
    Srw = "First", Irw = "afCallback"},
  SDKConfig = {Srw = "AppLovinSdkKey GADApplicationIdentifier AppKey APPSFLYER appsflyerDevkey appsId FacebookAppId TD_APPId TD_ServerUrl SettingsID_Android RulesetID_Android SettingsID_Ios RulesetID_Ios"},
  AppFlyerBehaviour = {component = true,
    I = "Initialize onAppOpenAttribution onAppOpenAttributionFailure onConversionDataFail onConversionDataSuccess",
    make = added("AppFlyerBehaviour")},
  RandomManager = {S = "CreateRandom"},
}

-- Classes other areas of the host bind; walked once they are there.
local later = {
  BlurMask = {S = "RenewInGame RenewInHomepage RenewBlur", Srw = "RT NeedRenewInHomepage NeedRenew"},
  DoTweenHelper = {S = "TweenSlider TweenImageColor TweenTextColor"},
  PageScroll = {component = true,
    I = "SetAction SetMaxIndex OnDrag OnBeginDrag OnEndDrag GetCurIndex LeftMoveOnePage RightMoveOnePage JumpToPage",
    Irw = "scrollRect VerticalSensitivity Speed SingleItemWidth content DragMinValue PageNum", Iw = "OnPageChanged",
    make = added("PageScroll")},
  Toast = {component = true, I = "ShowMessage", Irw = "messageText backgroundTransform animator",
    make = added("Toast")},
  MeshConbine = {component = true, I = "Merge StartAnim ShowMerges HideMerges InitCollections",
    make = added("MeshConbine")},
}

local function read(target, name)
  return pcall(function() return target[name] end)
end

local function checkValue(class, target, name, writable)
  local ok, value = read(target, name)
  if not ok then return fail(class, name, "reading failed: " .. tostring(value)) end
  local wrote, err = pcall(function() target[name] = value end)
  if writable and not wrote then
    fail(class, name, "writing back its own value failed: " .. tostring(err))
  elseif not writable and wrote then
    fail(class, name, "a read-only member accepted an assignment")
  elseif not writable and not string.find(tostring(err), "read-only", 1, true) then
    fail(class, name, "the refused assignment says " .. tostring(err))
  end
end

-- A class by its dotted name ("System.DateTime").
local function find(class)
  local found = _G
  for part in string.gmatch(class, "[^.]+") do
    found = type(found) == "table" and found[part] or nil
  end
  return found
end

local function walk(class, members)
  local cls = find(class)
  if cls == nil then return fail(class, "(class)", "no such global") end
  for _, name in ipairs(split(members.S)) do
    local ok, value = read(cls, name)
    if not ok or type(value) ~= "function" then
      fail(class, name, "static method expected on the class, saw " .. (ok and type(value) or tostring(value)))
    end
  end
  for _, name in ipairs(split(members.Srw)) do checkValue(class, cls, name, true) end
  for _, name in ipairs(split(members.Sr)) do checkValue(class, cls, name, false) end
  -- Instance members belong to instances, not to the class.
  for _, key in ipairs({"I", "Irw", "Ir", "Iw"}) do
    for _, name in ipairs(split(members[key])) do
      local ok, value = read(cls, name)
      if ok and value ~= nil then fail(class, name, "instance member found on the class as " .. type(value)) end
    end
  end
  if members.component then
    local ok, err = pcall(cls)
    if ok or not string.find(tostring(err), "AddComponent", 1, true) then
      fail(class, "(constructor)", "a component's constructor should send to AddComponent, saw " .. tostring(err))
    end
  end
  if members.make then
    local made, object = pcall(members.make)
    if not made then return fail(class, "(constructor)", tostring(object)) end
    for _, name in ipairs(split(members.I)) do
      local ok, value = read(object, name)
      if not ok or type(value) ~= "function" then
        fail(class, name, "instance method expected, saw " .. (ok and type(value) or tostring(value)))
      end
    end
    for _, name in ipairs(split(members.Irw)) do checkValue(class, object, name, true) end
    for _, name in ipairs(split(members.Ir)) do checkValue(class, object, name, false) end
    for _, name in ipairs(split(members.Iw)) do
      local wrote, err = pcall(function() object[name] = function() end end)
      if not wrote then fail(class, name, "assigning a function failed: " .. tostring(err)) end
    end
  end
end

local names = {}
for class in pairs(surface) do names[#names + 1] = class end
table.sort(names)
for _, class in ipairs(names) do walk(class, surface[class]) end
for class, members in pairs(later) do
  if _G[class] ~= nil then walk(class, members) else print("not bound yet: " .. class) end
end

-- The platform's value types and statics, walked the same way.
local platform = {
  Vector4 = {S = "Dot Distance Scale Min Max Lerp", Sr = "zero one",
    I = "ToVector3 ToVector2", Irw = "x y z w", Ir = "magnitude sqrMagnitude normalized",
    make = function() return Vector4(1, 2, 3, 4) end},
  Vector2Int = {S = "Distance Scale Min Max FloorToInt CeilToInt RoundToInt",
    Sr = "zero one up down left right", I = "Clamp ToString ToVector2 ToVector3Int",
    Irw = "x y", Ir = "magnitude sqrMagnitude", make = function() return Vector2Int(3, 4) end},
  Vector3Int = {S = "Distance Scale Min Max FloorToInt CeilToInt RoundToInt",
    Sr = "zero one up down left right forward back", I = "Clamp ToString ToVector3 ToVector2Int",
    Irw = "x y z", Ir = "magnitude sqrMagnitude", make = function() return Vector3Int(1, 2, 3) end},
  Color = {S = "Lerp LerpUnclamped HSVToRGB RGBToHSV",
    Sr = "red green blue white black yellow cyan magenta gray grey clear",
    Irw = "r g b a", Ir = "grayscale maxColorComponent", make = function() return Color(1, 0.5, 0) end},
  Color32 = {S = "FromColor Lerp", I = "ToColor", Irw = "r g b a",
    make = function() return Color32(1, 2, 3, 4) end},
  ColorUtility = {S = "TryParseHtmlString ToHtmlStringRGB ToHtmlStringRGBA"},
  Rect = {S = "MinMaxRect", Sr = "zero", I = "Contains Overlaps", Irw = "x y width height",
    Ir = "xMin yMin xMax yMax min max position size center", make = function() return Rect(0, 0, 4, 2) end},
  Bounds = {I = "SetMinMax Contains Intersects IntersectRay ClosestPoint SqrDistance Encapsulate Expand",
    Irw = "center extents size min max", make = function() return Bounds(Vector3.zero, Vector3.one) end},
  Ray = {I = "GetPoint", Irw = "origin direction", make = function() return Ray(Vector3.zero, Vector3.up) end},
  Plane = {I = "GetDistanceToPoint GetSide ClosestPointOnPlane SetNormalAndPosition Raycast",
    Irw = "normal distance", Ir = "flipped", make = function() return Plane(Vector3.up, 1) end},
  Screen = {Sr = "width height dpi safeArea orientation"},
  SystemInfo = {Sr = "deviceModel deviceUniqueIdentifier operatingSystem systemMemorySize processorCount processorFrequency graphicsMemorySize graphicsDeviceName"},
  Application = {S = "OpenURL Quit",
    Sr = "platform version identifier persistentDataPath streamingAssetsPath internetReachability isMobilePlatform isEditor",
    Srw = "targetFrameRate"},
  RuntimePlatform = {Sr = "Android IPhonePlayer LinuxPlayer WindowsPlayer OSXPlayer LinuxEditor WindowsEditor OSXEditor"},
  NetworkReachability = {Sr = "NotReachable ReachableViaCarrierDataNetwork ReachableViaLocalAreaNetwork"},
  ScreenOrientation = {Sr = "Portrait PortraitUpsideDown LandscapeLeft LandscapeRight AutoRotation"},
  Time = {Sr = "deltaTime time unscaledDeltaTime unscaledTime frameCount realtimeSinceStartup", Srw = "timeScale"},
  SceneManager = {S = "LoadScene LoadSceneAsync GetActiveScene", Sr = "sceneCountInBuildSettings",
    Srw = "sceneLoaded"},
  Input = {S = "GetTouch GetMouseButton GetMouseButtonDown GetMouseButtonUp GetKey GetKeyDown GetKeyUp",
    Sr = "mousePosition touchCount"},
  TouchPhase = {Sr = "Began Moved Stationary Ended Canceled"},
  KeyCode = {Sr = "Escape Space Return Backspace Tab Menu UpArrow DownArrow LeftArrow RightArrow"},
  Resources = {S = "Load"},
  AsyncOperation = {},
  Keyframe = {Irw = "time value inTangent outTangent", make = function() return Keyframe(0, 1) end},
  AnimationCurve = {S = "Linear EaseInOut Constant", I = "AddKey Evaluate", Ir = "length keys",
    make = function() return AnimationCurve(Keyframe(0, 0), Keyframe(1, 1)) end},
  ["System.DateTime"] = {S = "IsLeapYear DaysInMonth", Sr = "Now UtcNow Today MinValue MaxValue",
    I = "Add AddTicks AddMilliseconds AddSeconds AddMinutes AddHours AddDays AddMonths AddYears Subtract ToUniversalTime ToLocalTime ToString",
    Ir = "Ticks Year Month Day Hour Minute Second Millisecond DayOfWeek DayOfYear Date",
    make = function() return System.DateTime(2024, 2, 29) end},
  ["System.TimeSpan"] = {S = "FromMilliseconds FromSeconds FromMinutes FromHours FromDays", Sr = "Zero",
    Ir = "Ticks Days Hours Minutes Seconds Milliseconds TotalDays TotalHours TotalMinutes TotalSeconds TotalMilliseconds",
    make = function() return System.TimeSpan(1, 2, 3) end},
  ["System.TimeZoneInfo"] = {Sr = "Local Utc", I = "GetUtcOffset", Ir = "Id BaseUtcOffset",
    make = function() return System.TimeZoneInfo.Utc end},
  ["System.Convert"] = {S = "ToInt32 ToInt64 ToDouble ToSingle ToBoolean ToString"},
  ["System.String"] = {S = "Format IsNullOrEmpty IsNullOrWhiteSpace", Sr = "Empty"},
  ["System.Globalization.CultureInfo"] = {Sr = "CurrentCulture InvariantCulture",
    I = "ToString", Ir = "Name TwoLetterISOLanguageName",
    make = function() return System.Globalization.CultureInfo("de-DE") end},
  ["System.Globalization.RegionInfo"] = {Sr = "CurrentRegion", I = "ToString",
    Ir = "Name TwoLetterISORegionName", make = function() return System.Globalization.RegionInfo("AT") end},
}
local platformNames = {}
for class in pairs(platform) do platformNames[#platformNames + 1] = class end
table.sort(platformNames)
for _, class in ipairs(platformNames) do walk(class, platform[class]) end

-- A few values worked by hand, one per family.
for _, case in ipairs({
  {"Vector4", "(Vector4(1, 2, 3, 4) * 2).w", 8},
  {"Vector2Int", "(Vector2Int(3, 4) * Vector2Int(2, 3)).y + Vector2Int(3, 4).magnitude", 17},
  {"Vector3Int", "Vector3Int.Distance(Vector3Int.zero, Vector3Int(2, 3, 6))", 7},
  {"Color", "(Color.white * Color(0.5, 0.25, 1)).g", 0.25},
  {"ColorUtility", "ColorUtility.ToHtmlStringRGBA(Color(1, 0, 0.5, 1))", "FF0080FF"},
  {"Rect", "Rect(1, 2, 4, 6).center.y", 5},
  {"Bounds", "Bounds(Vector3.zero, Vector3(2, 4, 6)).max.z", 3},
  {"Plane", "Plane(Vector3.up, Vector3(0, 2, 0)):GetDistanceToPoint(Vector3(0, 7, 0))", 5},
  {"Ray", "Ray(Vector3.zero, Vector3(0, 0, 9)):GetPoint(2).z", 2},
  {"AnimationCurve", "AnimationCurve.EaseInOut(0, 0, 1, 1):Evaluate(0.5)", 0.5},
  {"Resources", "Resources.Load('no/such/asset') == nil", true},
  {"System.DateTime", "System.DateTime(2024, 3, 1):AddDays(-1).Day", 29},
  {"System.String", "System.String.Format('{0:D3}|{1,4}', 7, 'ab')", "007|  ab"},
  {"System.Convert", "System.Convert.ToInt32('  12 ') + System.Convert.ToInt32(2.5)", 14},
}) do
  local class, expression, expected = case[1], case[2], case[3]
  local ok, value = pcall(load("return " .. expression))
  if not ok or value ~= expected then
    fail(class, expression, "expected " .. tostring(expected) .. ", saw " .. tostring(value))
  end
end

-- The two list types carry the generator's input and output.
do
  local layout = Vector3IntList()
  for row = 0, 2 do
    for col = 0, 2 do layout:Add(Vector3Int(row * 100 + col * 2, 0, 1)) end
  end
  local kinds = StrictGenerateNewForLua(layout, AnimationCurve.Linear(0, 0, 1, 1), 11, 2):OnRandom()
  if kinds.Count ~= layout.Count then
    fail("StrictGenerateNewForLua", "OnRandom", "an IntList of " .. tostring(kinds.Count) .. " kinds for " .. layout.Count .. " tiles")
  end
  local counts = {}
  for i = 0, kinds.Count - 1 do counts[kinds:Get(i)] = (counts[kinds:Get(i)] or 0) + 1 end
  for kind, count in pairs(counts) do
    if count % 3 ~= 0 then fail("StrictGenerateNewForLua", "OnRandom", "kind " .. kind .. " dealt " .. count .. " times") end
  end
end

-- The list operations scripts build the generator's input with; indices count from 0 and one
-- past the end is refused.
do
  local ints = IntList()
  ints:Add(4)
  ints:Insert(0, 9)
  if ints.Count ~= 2 or ints:Get(0) ~= 9 or ints:Get(1) ~= 4 then
    fail("IntList", "Insert", table.concat(ints:ToTable(), ","))
  end
  if pcall(function() return ints:Get(2) end) then fail("IntList", "Get", "index 2 of 2 accepted") end
  local cells = Vector3IntList()
  cells:Add(Vector3Int(1, 2, 3))
  cells:Add(Vector3Int(4, 5, 6))
  cells:RemoveAt(0)
  local left = cells:Get(0)
  if cells.Count ~= 1 or left.x ~= 4 or left.y ~= 5 or left.z ~= 6 then
    fail("Vector3IntList", "RemoveAt", string.format("Count %d, first (%d, %d, %d)", cells.Count, left.x, left.y, left.z))
  end
end

if #failures > 0 then
  error(#failures .. " binding failures:\n" .. table.concat(failures, "\n"), 0)
end
print("binding surface: every listed member reached in its form and access")
