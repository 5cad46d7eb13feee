-- What the tables of cases in tests/scripts/ share, run before each suite in the same runtime
-- (`pilewise bindings --run-script support/cases.lua --run-script SUITE.lua`): each case is
-- {name, function} and its function returns what it saw and what was expected; every mismatch
-- is reported by name.

-- Values as text to compare: lists element by element, floats to six digits, integers whole.
function describe(value)
  if type(value) == "table" then
    local parts = {}
    for i, item in ipairs(value) do parts[i] = describe(item) end
    return "{" .. table.concat(parts, ", ") .. "}"
  end
  if math.type(value) == "float" then return string.format("%.6g", value) end
  return tostring(value)
end

function errorOf(f)
  local ok, err = pcall(f)
  return ok and "no error" or tostring(err)
end

-- Whether f raises an error whose message holds text.
function says(f, text)
  local ok, err = pcall(f)
  return not ok and string.find(tostring(err), text, 1, true) ~= nil
end

function raises(f)
  return errorOf(f) ~= "no error"
end

-- Runs the cases, failing with every mismatch when any case does not see what it expected.
function RunCases(title, cases)
  local failures = {}
  for _, case in ipairs(cases) do
    local ok, seen, expected = pcall(case[2])
    if not ok then
      failures[#failures + 1] = case[1] .. ": raised " .. tostring(seen)
    elseif describe(seen) ~= describe(expected) then
      failures[#failures + 1] = case[1] .. ": saw " .. describe(seen) .. ", expected " .. describe(expected)
    end
  end
  if #failures > 0 then
    error(#failures .. " of " .. #cases .. " " .. title .. " cases failed:\n" .. table.concat(failures, "\n"), 0)
  end
  print(title .. ": " .. #cases .. " cases")
end
