-- The LV2 plug-ins in a real, headless Ardour 7 session (run-ardour.sh --type lv2, from
-- lv2_session.sh; T9V_ID the plug-in's URI, T9V_CHANNELS its channels):
-- create: a new session with one track and the plug-in; every control must show the
--         plug-in's own value with its range (enumerations with their scale points), the
--         eleven factory presets must be listed as factory presets, a preset must load,
--         and values set afterwards must read back; then the session is saved.
-- reopen: the saved session, reopened, must show every control as it was set.
local L = dofile(os.getenv("T9V_ARDOUR_LIB"))
local out, fail = L.out, L.fail

-- Port symbols by index, with what a new instance shows and the values this test sets.
local PORTS = {
  { "Input gain", 0, -24, 24 }, { "Output level", 0, -24, 24 }, { "Link", 1, 0, 1 },
  { "Hi boost", 0, 0, 100 }, { "Hi frequency", 1, 0, 2, 3 }, { "Low boost", 0, 0, 100 },
  { "Low frequency", 1, 0, 2, 3 }, { "EQ on", 1, 0, 1 }, { "Polarity", 0, 0, 1 }, { "Analog", 1, 0, 1 },
  { "Lowpass frequency", 20000, 20, 20000 }, { "Lowpass slope", 1, 0, 4, 5 }, { "Low filter on", 0, 0, 1 },
  { "Highpass frequency", 20, 20, 20000 }, { "Highpass slope", 1, 0, 4, 5 }, { "High filter on", 0, 0, 1 },
}
-- Values set after the preset, by control index (0-based), and what they must read back.
local SET = { [0] = -7.5, [3] = 33.3, [4] = 2, [10] = 2500, [11] = 4, [12] = 1, [8] = 1 }

local function near(a, b) return math.abs(a - b) <= 1e-4 * math.max(1, math.abs(b)) end

local function insert()
  local _, pi = L.insert()
  return pi
end

-- The plug-in's input control ports as Ardour's automation controls, by port index.
local function port_controls(pi)
  local plug, list = pi:plugin(0), {}
  for i = 0, plug:parameter_count() - 1 do
    if plug:parameter_is_control(i) and plug:parameter_is_input(i) then
      local ac = pi:to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
      if ac:isnil() then fail("no control for port " .. i) end
      list[#list + 1] = { index = i, label = plug:parameter_label(i), ac = ac, desc = ac:desc() }
    end
  end
  return list
end

local function run_cycles()
  if not ARDOUR.LuaAPI.wait_for_process_callback(8, 5000) then fail("the engine ran no process cycle") end
end

local phases = {}

function phases.create()
  L.create_session_with_plugin()
  local pi = insert()
  local plug = pi:plugin(0)
  out(string.format("plug-in: %s, %d in / %d out", plug:name(), pi:input_streams():n_audio(), pi:output_streams():n_audio()))
  if pi:input_streams():n_audio() ~= L.CHANNELS then fail("the insert does not run " .. L.CHANNELS .. " channel(s)") end

  local list = port_controls(pi)
  -- Seventeen controls: the sixteen parameters in index order, then the host's bypass
  -- (lv2:enabled), which Ardour may take over as its own bypass.
  if #list < 16 then fail("expected the parameters as control ports, found " .. #list) end
  for i, expected in ipairs(PORTS) do
    local c = list[i]
    local value = c.ac:get_value()
    out(string.format('  [%d] "%s" = %s range [%s, %s]%s%s', c.index, c.label, value, c.desc.lower, c.desc.upper,
      c.desc.logarithmic and " log" or "", c.desc.enumeration and " enum" or ""))
    if c.label ~= expected[1] then fail("port " .. c.index .. " is '" .. c.label .. "', not '" .. expected[1] .. "'") end
    if not near(value, expected[2]) then fail(c.label .. " shows " .. value .. ", not the plug-in's " .. expected[2]) end
    if not near(c.desc.lower, expected[3]) or not near(c.desc.upper, expected[4]) then fail(c.label .. ": wrong range") end
    if expected[5] then
      local n = 0
      local _, described = plug:get_parameter_descriptor(c.index, ARDOUR.ParameterDescriptor())
      for label, v in pairs(ARDOUR.LuaAPI.desc_scale_points(described[2])) do
        out(string.format('      scale point "%s" = %s', label, v))
        n = n + 1
      end
      if not c.desc.enumeration or n ~= expected[5] then
        fail(c.label .. ": expected an enumeration of " .. expected[5] .. " scale points, found " .. n)
      end
    end
  end
  if not list[11].desc.logarithmic or not list[14].desc.logarithmic then fail("the frequencies are not logarithmic") end

  local presets = plug:get_info():get_presets(false)
  local warm = nil
  for ps in presets:iter() do
    if ps.user then fail('preset "' .. ps.label .. '" is listed as a user preset') end
    if ps.label == "VOCALS- Warm" then warm = ps end
  end
  out("factory presets: " .. presets:size())
  if presets:size() ~= 11 then fail("expected 11 factory presets") end
  if not warm or not plug:load_preset(warm) then fail('cannot load "VOCALS- Warm"') end
  run_cycles()
  if not near(list[1].ac:get_value(), 9.792) or not near(list[15].ac:get_value(), 2) then
    fail('"VOCALS- Warm" shows Input gain ' .. list[1].ac:get_value() .. ', Highpass slope ' .. list[15].ac:get_value())
  end
  out('preset "VOCALS- Warm" loaded')

  for index, value in pairs(SET) do
    list[index + 1].ac:set_value(value, PBD.GroupControlDisposition.NoGroup)
  end
  run_cycles()
  for index, value in pairs(SET) do
    local back = list[index + 1].ac:get_value()
    if not near(back, value) then fail(list[index + 1].label .. " reads back " .. back .. " after " .. value) end
  end
  out("set values read back")
  list, plug, pi, presets, warm = nil, nil, nil, nil, nil
  L.save_and_close()
end

function phases.reopen()
  L.open_session("again")
  run_cycles()
  local list = port_controls(insert())
  for index, value in pairs(SET) do
    local back = list[index + 1].ac:get_value()
    out(string.format('  "%s" = %s (set %s)', list[index + 1].label, back, value))
    if not near(back, value) then fail(list[index + 1].label .. " shows " .. back .. " after reopening, not " .. value) end
  end
  -- The preset's other values came back too.
  if not near(list[2].ac:get_value(), -9.792) then fail("Output level lost its preset value") end
  list = nil
  L.close()
  out("ARDOUR-TEST PASS")
end

L.run(phases, arg[1])
