# bash completion for velumi-cli: commands, options, version names, book names,
# topic names and the user's own topics, asked of velumi-cli itself (with the
# --dir given on the line). Installed as
# /usr/share/bash-completion/completions/velumi-cli, or sourced from a
# ~/.bashrc; zsh takes it after "autoload -U bashcompinit && bashcompinit".

# The words of one velumi-cli call, one a line, with the line's --dir.
_velumi_cli_ask() {
    local dir=() i
    for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
        case ${COMP_WORDS[i]} in
            --dir) dir=(--dir "${COMP_WORDS[i + 1]}") ;;
            --dir=*) dir=(--dir "${COMP_WORDS[i]#--dir=}") ;;
        esac
    done
    # Quotes typed around the directory are the shell's, not the name's.
    if ((${#dir[@]})); then
        dir[1]=${dir[1]//\'/}
        dir[1]=${dir[1]//\"/}
        dir[1]=${dir[1]/#\~/$HOME}
    fi
    "${COMP_WORDS[0]}" "${dir[@]}" --format tsv "$@" 2>/dev/null | cut -f1
}

# COMPREPLY: the candidates (one a line) that begin with cur, quoted for the
# shell when they hold blanks ("1 John", "Fruit of the Spirit").
_velumi_cli_reply() {
    local cur=$1 candidates=$2 line
    local bare=${cur#[\'\"]}
    COMPREPLY=()
    while IFS= read -r line; do
        [[ -n $line && $line == "$bare"* ]] || continue
        if [[ $line == *[[:space:]]* ]]; then
            COMPREPLY+=("$(printf '%q' "$line")")
        else
            COMPREPLY+=("$line")
        fi
    done <<<"$candidates"
}

# COMPREPLY: the version names that complete cur, the last of a list of
# versions with commas between ("kjv,da" to "kjv,darby"), which read prints
# side by side.
_velumi_cli_versions() {
    local cur=$1 head=""
    [[ $cur == *,* ]] && head=${cur%,*},
    _velumi_cli_reply "${cur##*,}" "$(_velumi_cli_ask versions)"
    COMPREPLY=("${COMPREPLY[@]/#/$head}")
}

_velumi_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="versions books read search phrase topic range topics define mytopic bible"
    local options="--dir --bible --yes --format --limit --range --end-marker --help --version"
    local groups="all ot nt pentateuch history poetry major minor gospels paul general"

    case $prev in
        --dir)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --bible)
            _velumi_cli_versions "$cur"
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "plain tsv json" -- "$cur"))
            return
            ;;
        --limit | --end-marker)
            return
            ;;
        --range)
            _velumi_cli_reply "$cur" "$(printf '%s\n' $groups; _velumi_cli_ask books)"
            return
            ;;
    esac

    # The command and the words after it, options passed over.
    local i command="" args=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --dir | --bible | --format | --limit | --range | --end-marker) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${COMP_WORDS[i]}
                else
                    args+=("${COMP_WORDS[i]}")
                fi
                ;;
        esac
    done

    if [[ $cur == -* ]]; then
        case $command in
            search | phrase) options+=" --within --text --text=plain --count" ;;
            topic) options+=" --within --text --text=plain" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $command in
        "")
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            ;;
        read)
            _velumi_cli_reply "$cur" "$(_velumi_cli_ask books)"
            ;;
        range)
            _velumi_cli_reply "$cur" "$(printf '%s\n' $groups; _velumi_cli_ask books)"
            ;;
        bible)
            ((${#args[@]} == 0)) && _velumi_cli_versions "$cur"
            ;;
        topic)
            # The topic list holds the user's topics beside the built-in ones.
            _velumi_cli_reply "$cur" "$(_velumi_cli_ask topics)"
            ;;
        mytopic)
            if ((${#args[@]} == 0)); then
                COMPREPLY=($(compgen -W "list show add rename delete addverse delverse" -- "$cur"))
            elif ((${#args[@]} == 1)) && [[ ${args[0]} != list && ${args[0]} != add ]]; then
                _velumi_cli_reply "$cur" "$(_velumi_cli_ask mytopic list)"
            elif ((${#args[@]} == 2)) && [[ ${args[0]} == addverse || ${args[0]} == delverse ]]; then
                _velumi_cli_reply "$cur" "$(_velumi_cli_ask books)"
            fi
            ;;
    esac
}

complete -F _velumi_cli velumi-cli
