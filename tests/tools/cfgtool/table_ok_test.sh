#!/usr/bin/env bash
# cfgtool table-ok: the boxes a protocol table window shows on OK, the file
# it writes and its exit codes 0 (written), 1 (refused, or no such
# configuration) and 2 (wrong arguments). Usage: table_ok_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/table_ok_checks.sh"

expect no-table 2 "" -- "$project" --exe "$dir/exe"
expect unknown-table 2 "" -- modbus-rtu "$project" --exe "$dir/exe"
expect unknown-option 2 "" -- modbus "$project" --fast
expect missing-project 1 "" -- modbus "$dir/none" --exe "$dir/exe"

modbus="$project/ModbusM_SetAccess.xml"
expect empty-tables 0 "written: $modbus" -- modbus "$project" --exe "$dir/exe"
same_file empty-tables "$modbus" \
  '<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus><!--SW_VERSION = 1.000-->'

bad='<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID="248" Type="Input Register" Address="0" NPoint="1" PollTime="1000" MaxError="0" Position="0" Bit="" Mnemonic=""/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>'
printf '%s' "$bad" > "$modbus"
expect failing-row 1 "error: Error row 1!! [Modbus Read] Slave ID must be between 1 and 247" -- modbus "$project" --exe "$dir/exe"
same_file failing-row "$modbus" "$bad"

broken='<EtherNetIP_to_Modbus><Modbus_Read/></EtherNetIP_to_Modbus>'
printf '%s' "$broken" > "$modbus"
expect missing-section 1 "error: Error!! The file $modbus could not be read completely: the section \"Modbus_Write\" is missing
confirmation: The file $modbus could not be read completely. Do you want to replace it with the rows shown?" \
  -- modbus "$project" --exe "$dir/exe"
same_file missing-section "$modbus" "$broken"

# A last row with values but no key: reported, asked about, and kept on No.
keyless='<EtherNetIP_to_Modbus><Modbus_Read><row Enable="Y" Slave_ID="3" Type="Coil Status" Address="10" NPoint="16" PollTime="1000" MaxError="0" Position="4" Bit="2" Swap="N" SwapWord="N" Index_Topic="-1" Mnemonic="coils"/><row Enable="Y" Slave_ID="" Type="Input Register" Address="100" NPoint="2" PollTime="500" MaxError="0" Position="20" Bit="" Swap="N" SwapWord="N" Index_Topic="-1" Mnemonic="inputs"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>'
printf '%s' "$keyless" > "$modbus"
expect keyless-row 1 "error: Error!! The file $modbus could not be read completely: row 2 of \"Modbus_Read\" holds values but no key: it would not be saved
confirmation: The file $modbus could not be read completely. Do you want to replace it with the rows shown?" \
  -- modbus "$project" --exe "$dir/exe" --answer no
same_file keyless-row "$modbus" "$keyless"
# A wholly empty last row ends the table as before: no question, not written.
printf '%s' "${keyless//Slave_ID=\"\" Type=\"Input Register\" Address=\"100\" NPoint=\"2\" PollTime=\"500\" MaxError=\"0\" Position=\"20\"/Slave_ID=\"\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" Position=\"\"}" \
  | sed 's/Mnemonic="inputs"/Mnemonic=""/' > "$modbus"
expect empty-last-row 0 "written: $modbus" -- modbus "$project" --exe "$dir/exe" --answer no
same_file empty-last-row "$modbus" \
  '<EtherNetIP_to_Modbus><Modbus_Read><row Enable="Y" Slave_ID="3" Type="Coil Status" Address="10" NPoint="16" PollTime="1000" MaxError="0" Position="4" Bit="2" Swap="N" SwapWord="N" Index_Topic="-1" Mnemonic="coils"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus><!--SW_VERSION = 1.000-->'

tcp="$project/ModbusTCPM_SetAccess.xml"
expect tcp-empty-tables 0 "written: $tcp" -- modbus-tcp "$project" --exe "$dir/exe"
same_file tcp-empty-tables "$tcp" \
  '<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read/><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master><!--SW_VERSION = 1.000-->'

bacnet="$project/BACnet_Slave_SetAccess.xml"
printf '%s' '<BACnet_to_Modbus><BACnet_in_Read><row Data_Type="Analog Value" Eng_Unit="62" Position="0" Bit="" Length="5" Mnemonic=""/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>' > "$bacnet"
expect bacnet-length 1 'error: Error row 1!! [BACnet in Read] Length with variable "Analog Value" must be between 1 and 4' \
  -- bacnet "$project" --exe "$dir/exe"

# A table file in the encoding it declares, or in Windows-1252 without a
# declaration, keeps its characters at OK (saved in UTF-8); one that cannot
# be read so is reported and asked about, and No leaves it as it was.
bacnet_row() {
  printf '<BACnet_to_Modbus><BACnet_in_Read><row Data_Type="Analog Value" Eng_Unit="62" Position="0" Bit="" Length="4" Mnemonic="%s"/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>' "$1"
}
# keeps_text NAME DECLARATION MNEMONIC_BYTES EXPECTED_UTF8
keeps_text() {
  { printf '%s' "$2"; bacnet_row "$(printf "$3")"; } > "$bacnet"
  expect "$1" 0 "written: $bacnet" -- bacnet "$project" --exe "$dir/exe" --answer no
  grep -qF "Mnemonic=\"$4\"" "$bacnet" || { fail "$1: the mnemonic is not \"$4\""; cat "$bacnet"; echo; }
}
keeps_text iso-8859-15 '<?xml version="1.0" encoding="ISO-8859-15"?>' 'K\xe4lte \xa4 \xbd' 'Kälte € œ'
keeps_text undeclared-1252 '' 'Temperatur K\xe4lte \x80' 'Temperatur Kälte €'
# refused NAME FILE_BYTES ENCODING_MESSAGE
refused() {
  printf "$2" > "$bacnet"
  cp "$bacnet" "$dir/before.xml"
  expect "$1" 1 "error: Error!! The file $bacnet could not be read completely: XML file \"$bacnet\" $3; it is not read
confirmation: The file $bacnet could not be read completely. Do you want to replace it with the rows shown?" \
    -- bacnet "$project" --exe "$dir/exe" --answer no
  cmp -s "$bacnet" "$dir/before.xml" || fail "$1: the file changed"
}
refused unknown-encoding '<?xml version="1.0" encoding="ISO-8859-99"?>'"$(bacnet_row x)" \
  'declares the encoding "ISO-8859-99", which no converter here knows'
refused invalid-bytes '<?xml version="1.0" encoding="Shift_JIS"?>'"$(bacnet_row 'K\x82')" \
  'holds bytes that are not Shift_JIS, the encoding it declares'
refused mark-against-declaration '\xef\xbb\xbf<?xml version="1.0" encoding="ISO-8859-15"?>'"$(bacnet_row x)" \
  'begins with the byte-order mark of UTF-8 but declares the encoding "ISO-8859-15"'

mqtt="$project/MQTT_Set_Topic.xml"
expect mqtt-empty-tables 0 "written: $mqtt" -- mqtt "$project" --exe "$dir/exe"
same_file mqtt-empty-tables "$mqtt" \
  '<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe/></MQTT_Set_Topic><!--SW_VERSION = 1.003-->'
snmp="$project/SNMP_Trap.xml"
expect snmp-empty-tables 0 "written: $snmp" -- snmp "$project" --exe "$dir/exe"

finish "table-ok: all checks passed"
