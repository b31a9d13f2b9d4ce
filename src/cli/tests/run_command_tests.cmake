# Runs the orv command as a user does and checks its output and exit status.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_run expected_status expected_out_regex)
  execute_process(COMMAND ${ORV} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "orv ${ARGN}: exit ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${expected_out_regex}")
    message(FATAL_ERROR "orv ${ARGN}: output does not match '${expected_out_regex}':\n${out}\n${err}")
  endif()
endfunction()

expect_run(0 "^PC-1 d1\nPC-2 d2\nPC-2 d3\n$" run -e "place pc" -e "place pc" -e "delete PC-1" -e "place pc")
expect_run(2 "line 2: unknown action 'bogus'" run -e "place pc" -e "bogus" -e "place pc")
expect_run(2 "usage" frobnicate)
expect_run(0 "Switch-1 d1" run --lang de -e "place switch")
expect_run(2 "--lang takes nl, en or de" run --lang fr -e "place pc")

# A network built by a script, exported, read back by info and export, and opened by run.
file(WRITE ${WORK}/build.orvs "place pc 100 100\nplace switch 300 100\nconnect PC-1:eth0 Switch-1:Fa0/1\nexport ${WORK}/net.json\n")
expect_run(0 "PC-1 d1\nSwitch-1 d2\n" run ${WORK}/build.orvs)
expect_run(0 "device d1 PC PC-1.*device d2 SWITCH Switch-1.*cable d3 PC-1:eth0 - Switch-1:Fa0/1 cat-straight" info ${WORK}/net.json)
expect_run(0 "\"version\": 1" export ${WORK}/net.json)
expect_run(0 "PC-2 d4" run ${WORK}/net.json -e "place pc")

file(WRITE ${WORK}/broken.json "{\"devices\": [{\"id\": 1}], \"cables\": []}")
expect_run(1 "it contains no valid network" info ${WORK}/broken.json)
file(WRITE ${WORK}/notjson.json "devices: none")
expect_run(1 "not a valid JSON file" info ${WORK}/notjson.json)
# run opens such files as documents and refuses them as info does; it never runs them as a script.
expect_run(1 "^orv: [^\n]*notjson.json: [^\n]*not a valid JSON file" run ${WORK}/notjson.json -e "place pc")
expect_run(1 "it contains no valid network" run ${WORK}/broken.json)
file(WRITE ${WORK}/cut.orvs "{\"devices\": [")
expect_run(1 "not a valid JSON file" run ${WORK}/cut.orvs)
file(WRITE ${WORK}/damaged.orv "devices")
expect_run(1 "damaged.orv: " run ${WORK}/damaged.orv)
expect_run(1 "cannot read" run ${WORK}/no-such-file.orv)

file(WRITE ${WORK}/settings.json "{\"defaultIpMode\":\"static\",\"defaultIpRange\":\"10.1.0.0/16\"}")
expect_run(0 "\"gateway\": \"10.1.0.1\"" run --settings ${WORK}/settings.json -e "place pc" -e "show PC-1")

# Sealed files: a network sealed by orv opens in info, export and run; a tampered one says so.
expect_run(0 "" seal ${WORK}/net.json -o ${WORK}/net.orv)
file(READ ${WORK}/net.orv sealed)
if(NOT sealed MATCHES "^ORV-SECURE-1\n[A-Za-z0-9+/=]+\n$")
  message(FATAL_ERROR "a sealed file is the header line and one Base64 line:\n${sealed}")
endif()
expect_run(0 "device d1 PC PC-1.*cable d3 PC-1:eth0 - Switch-1:Fa0/1" info ${WORK}/net.orv)
expect_run(0 "\"label\": \"Switch-1\"" export ${WORK}/net.orv)
expect_run(0 "PC-2 d4" run ${WORK}/net.orv -e "place pc")
string(SUBSTRING "${sealed}" 20 1 ch)
if(ch STREQUAL "A")
  set(other "B")
else()
  set(other "A")
endif()
string(SUBSTRING "${sealed}" 0 20 head)
string(SUBSTRING "${sealed}" 21 -1 tail)
file(WRITE ${WORK}/tampered.orv "${head}${other}${tail}")
expect_run(1 "Invalid or modified .orv file" info ${WORK}/tampered.orv)
file(WRITE ${WORK}/task.json "{\"format\":\"orv-task\",\"version\":1,\"metadata\":{\"title\":\"Les 1\",\"type\":\"task\"},\"environmentRules\":{},\"initialNetwork\":{\"devices\":[],\"cables\":[]},\"validationRules\":[{\"id\":\"r1\",\"kind\":\"ping\",\"points\":1}]}")
expect_run(0 "" seal ${WORK}/task.json -o ${WORK}/les.orvtask)
expect_run(0 "task .*les.orvtask: \"Les 1\", 1 rules" info ${WORK}/les.orvtask)

# The FILE menu's lines. A saved tab is a sealed network file that info reads.
set(net ${WORK}/x.orv)
expect_run(0 "^PC-1 d1\nSwitch-1 d2\nNetwork saved\n\\* Workspace 1\n  \\* Network 1\n$"
           run -e "place pc" -e "place switch" -e "connect PC-1:eth0 Switch-1:Fa0/1" -e "file save ${net}" -e "tabs")
file(READ ${net} saved)
if(NOT saved MATCHES "^ORV-SECURE-1\n[A-Za-z0-9+/=]+\n$")
  message(FATAL_ERROR "file save writes a sealed file:\n${saved}")
endif()
expect_run(0 "device d1 PC PC-1.*device d2 SWITCH Switch-1.*cable d3 PC-1:eth0 - Switch-1:Fa0/1 cat-straight" info ${net})
# A pristine program takes the file in place of its empty tab, without asking; the tab is named after the
# file and starts saved.
expect_run(0 "^\\* Workspace 1\n  \\* x\ntab tab[0-9]+ \"x\": 2 devices, 1 cables, 0 annotations\n  device d1 PC PC-1\n"
           run -e "file open ${net}" -e "tabs" -e "info")
# Otherwise the line answers the question: add (also when left out) puts it as a tab into the shown
# workspace, new opens a workspace named after the file.
expect_run(0 "^PC-1 d1\n\\* Workspace 1 •\n    Network 1 •\n  \\* x\n$" run -e "place pc" -e "file open ${net}" -e "tabs")
expect_run(0 "^[^\n]+\n\\* Workspace 1\n    Network 1\n    [^\n]+\n  \\* x\n  Workspace 1\n    Network 1\n    [^\n]+\n    x\n\\* x\n  \\* x\ntab tab[0-9]+ \"x\": 2 devices"
           run -e "tab new" -e "file open ${net} add" -e "tabs" -e "file open ${net} new" -e "tabs" -e "info")
# Refused files print the program's message, open nothing, and the run goes on.
file(WRITE ${WORK}/legacy.orv "{\"devices\": [], \"cables\": []}")
expect_run(0 "^PC-1 d1\nCould not open the file: it is not a valid \\.orv file, or it is damaged or was changed outside the app\\.\nThis is an older, unprotected \\.orv file\\.[^\n]*\nCould not open the file: only \\.orv files can be opened\\.\nCould not open the file: it is not a valid \\.orv file[^\n]*\nThis workspace is full: at most 1 tabs\\.[^\n]*\n\\* Workspace 1 •\n  \\* Network 1 •\nPC-2 d2\n$"
           run -e "place pc" -e "file open ${WORK}/tampered.orv" -e "file open ${WORK}/legacy.orv"
               -e "file open ${WORK}/net.json" -e "file open ${WORK}/no-such-file.orv"
               -e "setting maxTabsPerWorkspace=1" -e "file open ${net} add" -e "tabs" -e "place pc")
# A failed save says why and the tab stays unsaved.
expect_run(0 "^PC-1 d1\nCould not save the file: [^\n]+\n\\* Workspace 1 •\n  \\* Network 1 •\n$"
           run -e "place pc" -e "file save ${WORK}/no-such-folder/y.orv" -e "tabs")
if(EXISTS ${WORK}/no-such-folder)
  message(FATAL_ERROR "a failed save left something behind")
endif()
# A saved workspace holds all its tabs and opens in a pristine program as its workspace.
expect_run(0 "Workspace saved\n\\* Lab\n    Network 1\n  \\* Second\n$"
           run -e "place pc" -e "tab new" -e "tab rename Second" -e "workspace rename Lab"
               -e "file save-workspace ${WORK}/lab.orv" -e "tabs")
expect_run(0 "workspace .*lab.orv: 2 tabs\ntab [^\n]+ \"Network 1\": 1 devices.*tab [^\n]+ \"Second\": 0 devices" info ${WORK}/lab.orv)
expect_run(0 "^\\* lab\n  \\* Network 1\n    Second\n$" run -e "file open ${WORK}/lab.orv" -e "tabs")
# A wrong verb or a missing path stops the run like every bad line.
expect_run(2 "line 2: usage: file save PATH \\| file save-workspace PATH \\| file open PATH \\[add\\|new\\]: file save\n$"
           run -e "place pc" -e "file save" -e "place pc")
expect_run(2 "line 1: usage: file save PATH" run -e "file open ${net} sideways")
expect_run(2 "line 1: usage: file save PATH" run -e "file print ${net}")
