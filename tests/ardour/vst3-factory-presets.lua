-- The VST3 in Ardour: the factory presets listed by name, one "Bypass", and a render after
-- loading a preset that measures that program's gain.
--   create: new session, plug-in on a track; checks the presets (T9V_EXPECT_PRESETS: a
--           file with one name per line) and the controls; loads preset T9V_PRESET
--   render: imports the input, reopens, bounces; the output/input RMS change must be
--           T9V_EXPECT_DB (what the project's renderer measures for that program) ±0.3 dB
local L = dofile(os.getenv("T9V_ARDOUR_LIB"))
local PRESET = os.getenv("T9V_PRESET") or ""
local EXPECT_DB = tonumber(os.getenv("T9V_EXPECT_DB") or "")

local phases = {}

function phases.create()
  -- Ardour 7.3's load_preset on a live insert waits, headless, for a GUI thread that the
  -- session tool does not run; a preset given when the plug-in is created loads at once.
  local playlist = L.create_session_with_plugin(PRESET)
  local _, pi = L.insert()
  local plug = pi:plugin(0)
  L.out("plugin: " .. plug:name() .. " by " .. plug:maker())

  local expected = {}
  for line in (L.read_file(os.getenv("T9V_EXPECT_PRESETS") or "") or L.fail("no T9V_EXPECT_PRESETS file")):gmatch("[^\n]+") do
    expected[#expected + 1] = line
  end
  local listed = {}
  for ps in plug:get_info():get_presets(false):iter() do
    L.out(string.format('preset: "%s"%s', ps.label, ps.user and " (user)" or ""))
    listed[ps.label] = (listed[ps.label] or 0) + 1
  end
  for _, name in ipairs(expected) do
    if listed[name] ~= 1 then L.fail('preset "' .. name .. '" listed ' .. tostring(listed[name] or 0) .. " times") end
  end
  local count = 0
  for _ in pairs(listed) do count = count + 1 end
  if count ~= #expected then L.fail("Ardour lists " .. count .. " presets, expected " .. #expected) end

  local bypass = 0
  for _, c in ipairs(L.controls(pi)) do
    if c.name == "Bypass" then bypass = bypass + 1 end
  end
  L.out("controls named Bypass: " .. bypass)
  if bypass ~= 1 then L.fail(bypass .. ' controls named "Bypass", expected one') end

  local loaded = plug:last_preset()
  L.out('preset in use: "' .. tostring(loaded.label) .. '"')
  if loaded.label ~= PRESET then L.fail('Ardour did not load preset "' .. PRESET .. '"') end
  plug, pi, loaded = nil, nil, nil
  L.close_for_render(playlist)
end

function phases.render()
  local input, bounced = L.import_and_bounce()
  local output = L.audio_stats(bounced)
  local delta = output.rms - input.rms
  L.out(string.format("render: input %.2f dBFS, output %.2f dBFS, change %+.2f dB (expected %+.2f dB)", input.rms,
    output.rms, delta, EXPECT_DB or 0))
  if output.samples ~= input.samples then L.fail("the bounce has " .. tostring(output.samples) .. " samples") end
  if not EXPECT_DB or math.abs(delta - EXPECT_DB) > 0.3 then L.fail("the render does not measure the program's gain") end
  L.close()
  L.out("ARDOUR-TEST PASS")
end

L.run(phases, arg[1])
