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

file(WRITE ${WORK}/settings.json "{\"defaultIpMode\":\"static\",\"defaultIpRange\":\"10.1.0.0/16\"}")
expect_run(0 "\"gateway\": \"10.1.0.1\"" run --settings ${WORK}/settings.json -e "place pc" -e "show PC-1")
