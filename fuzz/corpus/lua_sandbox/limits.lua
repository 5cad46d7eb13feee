local t = {} for i = 1, 1e6 do t[i] = string.rep('z', 4096) end
