-- An LV2 plug-in's bounce in Ardour, kept for comparison with the offline renderer.
--   create: new session, the plug-in on a track of T9V_CHANNELS channels with preset
--           T9V_PRESET (a label), then the controls of T9V_SET ("Name=value;...", in the
--           ports' units)
--   render: imports the input, reopens, bounces through the plug-in alone and copies the
--           result to T9V_BOUNCE
local L = dofile(os.getenv("T9V_ARDOUR_LIB"))
local PRESET = os.getenv("T9V_PRESET") or ""
local SET = os.getenv("T9V_SET") or ""
local phases = {}

function phases.create()
  local playlist = L.create_session_with_plugin(PRESET)
  local _, pi = L.insert()
  local loaded = pi:plugin(0):last_preset()
  if PRESET ~= "" and loaded.label ~= PRESET then L.fail('Ardour did not load preset "' .. PRESET .. '"') end
  local controls = {}
  for _, c in ipairs(L.controls(pi)) do controls[c.name] = c end
  for name, value in SET:gmatch("([^=;]+)=([^;]+)") do
    local c = controls[name] or L.fail('no control named "' .. name .. '"')
    c.ac:set_value(tonumber(value), PBD.GroupControlDisposition.NoGroup)
    L.out(string.format("set %s = %s (reads %s)", name, value, tostring(c.ac:get_value())))
  end
  pi, loaded, controls = nil, nil, nil
  L.close_for_render(playlist)
end

function phases.render()
  local _, bounced = L.import_and_bounce(true)
  local r = L.capture("cp " .. L.quote(bounced) .. " " .. L.quote(os.getenv("T9V_BOUNCE")) .. "; echo rc=$?")
  if not r:match("rc=0%s*$") then L.fail("cannot keep the bounce: " .. r) end
  L.close()
  L.out("ARDOUR-TEST PASS")
end

L.run(phases, arg[1])
