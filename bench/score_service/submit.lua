-- wrk script for the score service load run (bench/score_service/run.sh).
--
-- Arguments after "--": MODE RUN [PATH]
--   MODE "valid":    every request is a new player's kind-0 submission, built
--                    the way the game builds it (payload, scramble, escape tags);
--   MODE "rejected": the same, but the payload ends in "ZEMX{" instead of
--                    "ZEMA{", so the service reads it whole and refuses it;
--   MODE "static":   GET PATH, the same request every time (nginx).
-- RUN (two digits) goes into every user id, so that the runs against one
-- database never share an id: id = "2026" RUN thread(2) counter(9).
-- The scrambler keyword and the game number come from the environment
-- (QUELBROOK_BENCH_KEYWORD, QUELBROOK_BENCH_GAME).
--
-- Player n of thread t submits best n % 100000 + b and events b for game
-- type b, so the stored rows can be checked afterwards.
--
-- done() prints one line the shell script reads:
--   RESULT requests=N seconds=S rps=R p50_us=.. p99_us=.. connect=.. read=..
--          write=.. timeout=.. non2xx=.. sent=<requests written, all threads>
--          sample=<a target sent>

local threads = {}
local nextId = 1

function setup(thread)
  thread:set("tid", nextId)
  nextId = nextId + 1
  table.insert(threads, thread)
end

local mode, run, staticPath
local scramble = {}
local gameText
local tid
sent = 0       -- submissions written by this thread, players 1..sent (read by done())
sample = ""    -- the last target written (read by done())

local function fourDigits(n)
  return string.format("%04d", n)
end

-- The game's escape tags for the characters a query cannot carry.
local tags = {
  ["&"] = "*!A!*", ["\\"] = "*!B!*", ["'"] = "*!C!*", ["`"] = "*!D!*", ['"'] = "*!E!*",
  ["/"] = "*!F!*", [">"] = "*!G!*", ["#"] = "*!H!*", ["^"] = "*!I!*", ["{"] = "*!J!*",
  ["}"] = "*!K!*", ["<"] = "*!L!*", ["|"] = "*!M!*", ["%"] = "*!P!*", ["?"] = "*!Q!*",
  ["+"] = "*!R!*", ["$"] = "*!S!*", [","] = "*!T!*", [" "] = "*!U!*",
}

local function escape(text)
  return (text:gsub("[&\\'`\"/>#%^{}<|%%%?%+%$, ]", tags))
end

-- The scrambler: table[i] = (i + keyword[i mod len] + game) mod 92; a running
-- sum of the table shifts every character within 32..123.
local function scrambleText(text)
  local out = {}
  local a = 0
  for i = 1, #text do
    a = (a + scramble[(i - 1) % 64]) % 92
    local c = text:byte(i)
    local v = (c >= 32 and c <= 123) and (c - 32) or 0
    out[i] = string.char((a + v) % 92 + 32)
  end
  return table.concat(out)
end

function init(args)
  mode = args[1] or "valid"
  run = tonumber(args[2] or "1")
  staticPath = args[3] or "/"
  tid = tonumber(wrk.thread:get("tid")) or 1
  local keyword = os.getenv("QUELBROOK_BENCH_KEYWORD") or ""
  local game = tonumber(os.getenv("QUELBROOK_BENCH_GAME") or "0")
  if mode ~= "static" then
    assert(#keyword > 0 and game > 0, "QUELBROOK_BENCH_KEYWORD and QUELBROOK_BENCH_GAME must be set")
  end
  for i = 0, 63 do
    local k = #keyword > 0 and keyword:byte(i % #keyword + 1) or 0
    scramble[i] = (i + k + game) % 92
  end
  gameText = fourDigits(game)
  if mode == "static" then
    staticRequest = wrk.format("GET", staticPath)
  end
end

local function target(n)
  local id = string.format("2026%02d%02d%09d", run, tid, n)
  local name = string.format("%-13s", string.format("Bench %d", n % 1000000))
  local parts = { id, name, gameText, "0001", "0000" }
  for b = 1, 3 do
    parts[#parts + 1] = tostring(n % 100000 + b)
    parts[#parts + 1] = tostring(b)
  end
  parts[#parts + 1] = (mode == "rejected") and "ZEMX" or "ZEMA"
  local payload = table.concat(parts, "{") .. "{"
  return "/Scores.php?Game=" .. gameText .. "&Score=" .. escape(scrambleText(payload))
end

-- wrk calls request() once per thread before the run to check what it
-- returns, and never sends that one: it gets player 0, which is not counted.
local checked = false

function request()
  if mode == "static" then return staticRequest end
  if not checked then
    checked = true
    return wrk.format("GET", target(0))
  end
  sent = sent + 1
  local path = target(sent)
  sample = path
  return wrk.format("GET", path)
end

function done(summary, latency, requests)
  local total = 0
  local example = ""
  for _, thread in ipairs(threads) do
    total = total + (tonumber(thread:get("sent")) or 0)
    example = thread:get("sample") or example
  end
  local seconds = summary.duration / 1e6
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d seconds=%.2f rps=%.0f p50_us=%d p99_us=%d connect=%d read=%d write=%d timeout=%d" ..
    " non2xx=%d sent=%d sample=%s\n",
    summary.requests, seconds, summary.requests / seconds, latency:percentile(50), latency:percentile(99),
    e.connect, e.read, e.write, e.timeout, e.status, total, example))
end
