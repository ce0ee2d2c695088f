# porta-livre.sh, sourced by the demo home's scripts: the choice of a loopback port for a double of the home.
# porta_da_casa NOME VARIAVEL_PORTA VARIAVEL_FAIXA FAIXA_PADRAO DUPLO prints the port: the one in the environment variable
# VARIAVEL_PORTA when set, else one that nothing listens on now from the range in VARIAVEL_FAIXA (FIRST-LAST), or
# FAIXA_PADRAO, from a random start so that homes made side by side get different ones. On a wrong value or a full
# range it says so on standard error, naming NOME (and the double DUPLO), and returns 1.
port_number() { [[ $1 =~ ^[0-9]{1,5}$ ]] && [ "$((10#$1))" -ge 1 ] && [ "$((10#$1))" -le 65535 ]; }

porta_da_casa() {
  local nome=$1 var_porta=$2 var_faixa=$3 padrao=$4 duplo=$5
  local porta=${!var_porta:-} faixa first last count start i p
  if [ -n "$porta" ]; then
    if ! port_number "$porta"; then
      echo "$nome: $var_porta=$porta is not a port number (1-65535)" >&2
      return 1
    fi
    echo $((10#$porta))
    return 0
  fi
  faixa=${!var_faixa:-$padrao}
  first=${faixa%%-*}
  last=${faixa#*-}
  if ! port_number "$first" || ! port_number "$last" || [ $((10#$first)) -gt $((10#$last)) ]; then
    echo "$nome: $var_faixa=$faixa is not a range of ports (FIRST-LAST)" >&2
    return 1
  fi
  first=$((10#$first))
  last=$((10#$last))
  count=$((last - first + 1))
  start=$((RANDOM % count))
  for ((i = 0; i < count; i++)); do
    p=$((first + (start + i) % count))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  echo "$nome: no free loopback port in $first-$last for the $duplo; set $var_porta" >&2
  return 1
}
