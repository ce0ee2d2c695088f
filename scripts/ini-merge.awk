# awk -f ini-merge.awk KEYS INI INI: the file INI with the keys of KEYS set, on standard output. KEYS holds one
# "section<TAB>key<TAB>value" a line (KEYS may be "-", standard input). A key already in its section gets the new
# value wherever it stands, so a second run changes values and adds nothing; a missing key goes at the end of the
# first occurrence of its section, a missing section at the end of the file. Section and key names are compared
# without regard to case; every other line is kept as it is. INI is named twice: the first reading finds which
# sections and keys it holds, the second writes it out.
BEGIN {
  FS = "\t"
  leitura = 0
}

FNR == 1 {
  leitura++
  atual = ""
}

# A section header's name, or "" when the line is none.
function secao(linha, nome) {
  if (linha !~ /^[ \t]*\[/) return ""
  nome = linha
  sub(/^[ \t]*\[[ \t]*/, "", nome)
  sub(/[ \t]*\].*$/, "", nome)
  return nome == "" ? " " : nome
}

# A key line's name in lower case, or "" (comments, blank lines, lines without "=").
function chave(linha, nome, igual) {
  if (linha ~ /^[ \t]*[;#]/) return ""
  igual = index(linha, "=")
  if (igual <= 1) return ""
  nome = substr(linha, 1, igual - 1)
  sub(/^[ \t]+/, "", nome)
  sub(/[ \t]+$/, "", nome)
  return tolower(nome)
}

function soltaBrancos() {
  printf "%s", brancos
  brancos = ""
}

# Leaving the section being written: the keys it lacks, when it is the first occurrence of a section of KEYS.
function fechaSecao(i) {
  if (atual != "" && ocorrencias[atual] == 1) {
    for (i = 1; i <= nchaves; i++)
      if (secaoDa[i] == atual && !((atual, chaveDa[i]) in existe)) print nomeChave[i] "=" valor[atual, chaveDa[i]]
  }
  soltaBrancos()
}

leitura == 1 {
  s = tolower($1)
  k = tolower($2)
  if (!((s, k) in valor)) {
    nchaves++
    secaoDa[nchaves] = s
    chaveDa[nchaves] = k
    nomeChave[nchaves] = $2
  }
  if (!(s in nomeSecao)) {
    nsecoes++
    ordemSecao[nsecoes] = s
    nomeSecao[s] = $1
  }
  valor[s, k] = $3
  next
}

{
  linha = $0
  sub(/\r$/, "", linha)
  nome = secao(linha)
}

leitura == 2 {
  if (nome != "") {
    atual = tolower(nome)
    vista[atual] = 1
  } else if ((k = chave(linha)) != "") {
    existe[atual, k] = 1
  }
  next
}

leitura == 3 {
  if (nome != "") {
    fechaSecao()
    atual = tolower(nome)
    ocorrencias[atual]++
    print
    next
  }
  if (linha ~ /^[ \t]*$/) {
    brancos = brancos $0 "\n"
    next
  }
  soltaBrancos()
  k = chave(linha)
  if (k != "" && ((atual, k) in valor)) {
    print substr(linha, 1, index(linha, "=")) valor[atual, k]
  } else {
    print
  }
}

END {
  if (leitura >= 3) fechaSecao()
  for (i = 1; i <= nsecoes; i++) {
    s = ordemSecao[i]
    if (s in vista) continue
    print "[" nomeSecao[s] "]"
    for (j = 1; j <= nchaves; j++)
      if (secaoDa[j] == s) print nomeChave[j] "=" valor[s, chaveDa[j]]
  }
}
